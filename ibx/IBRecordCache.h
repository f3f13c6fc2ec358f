#pragma once
// The rows a data set has fetched, held compactly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The fetched rows, grown a chunk of rows at a time; growing never moves the rows held.
// A row is one run of bytes: for each column the end of its bytes (the top bit set for a
// null), 16 bits wide when the columns' widths allow, then the bytes of every cell. The
// runs are cut from large blocks, so a row costs its bytes and one pointer: a catalogue
// of many companies is held in about its own size.
class TIBRecordCache {
public:
    // Empties the cache for rows of this many columns holding at most rowBytes bytes.
    void Reset(size_t columns, size_t rowBytes);
    void Clear();
    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    size_t Capacity() const { return chunks_.size() * chunkSize_; }
    // Starts a new chunk of chunkSize rows when the cache is full (the size of the
    // first chunk is kept until the cache is cleared).
    void Append(const std::vector<std::string_view>& cells, const std::vector<bool>& nulls, size_t chunkSize);
    bool IsNull(size_t row, size_t column) const;
    std::string_view Cell(size_t row, size_t column) const;

private:
    const char* RowBytes(size_t row) const { return chunks_[row / chunkSize_][row % chunkSize_]; }
    uint32_t End(const char* row, size_t column) const;
    char* Allocate(size_t size);

    std::vector<std::vector<const char*>> chunks_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    size_t freeLeft_ = 0;
    size_t columns_ = 0;
    bool wideEnds_ = true;
    size_t chunkSize_ = 1;
    size_t size_ = 0;
};
