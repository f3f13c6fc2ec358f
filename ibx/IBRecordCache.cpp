/*
 * Stores rows by appending only, and finds a cell again from the end offsets written before its
 * bytes. Reset fixes the column count and the offset width, which Append and the readers share, so
 * it must come before the first Append. Append takes space from Allocate and files the row's
 * pointer in the last chunk; IsNull and Cell go from that pointer through End. Views returned by
 * Cell point into the blocks and die with Clear or Reset.
 */
#include "IBRecordCache.h"

#include <cstring>

namespace {

constexpr uint32_t NullBit = 0x80000000u;
constexpr uint16_t NarrowNullBit = 0x8000u;
constexpr size_t CacheBlockSize = 64 * 1024;

}  // namespace

void TIBRecordCache::Reset(size_t columns, size_t rowBytes)
{
    Clear();
    columns_ = columns;
    // Narrow ends leave 15 bits for the offset: a bound of 32767 bytes still fits, 32768 needs
    // wide ends. The caller's bound must hold, as Append does not check it.
    wideEnds_ = rowBytes >= NarrowNullBit;
}

void TIBRecordCache::Clear()
{
    chunks_.clear();
    chunks_.shrink_to_fit();
    blocks_.clear();
    blocks_.shrink_to_fit();
    free_ = nullptr;
    freeLeft_ = 0;
    size_ = 0;
}

char* TIBRecordCache::Allocate(size_t size)
{
    if (size > CacheBlockSize / 4) {
        // A long row gets a block of its own; the current block stays open for short ones.
        blocks_.push_back(std::make_unique<char[]>(size));
        return blocks_.back().get();
    }
    // What is left of the old block is given up. free_ is tracked apart from blocks_.back(), which
    // may be a long row's own block.
    if (size > freeLeft_) {
        blocks_.push_back(std::make_unique<char[]>(CacheBlockSize));
        free_ = blocks_.back().get();
        freeLeft_ = CacheBlockSize;
    }
    char* bytes = free_;
    free_ += size;
    freeLeft_ -= size;
    return bytes;
}

void TIBRecordCache::Append(const std::vector<std::string_view>& cells, const std::vector<bool>& nulls,
                            size_t chunkSize)
{
    // With no chunks the capacity is 0, so the first row also starts a chunk.
    if (size_ == Capacity()) {
        if (chunks_.empty())
            chunkSize_ = chunkSize > 0 ? chunkSize : 1;
        chunks_.emplace_back();
        chunks_.back().reserve(chunkSize_);
    }
    const size_t endWidth = wideEnds_ ? sizeof(uint32_t) : sizeof(uint16_t);
    size_t size = columns_ * endWidth;
    for (size_t i = 0; i < columns_; ++i)
        size += cells[i].size();
    // At least one byte is taken, so a row without columns still gets a real address.
    char* row = Allocate(size > 0 ? size : 1);
    char* data = row + columns_ * endWidth;
    uint32_t end = 0;
    for (size_t i = 0; i < columns_; ++i) {
        if (!cells[i].empty())
            std::memcpy(data + end, cells[i].data(), cells[i].size());
        // Narrow example: "ab", an empty null and "c" store ends 2, 0x8002 and 3, then "abc", 9
        // bytes in all.
        end += static_cast<uint32_t>(cells[i].size());
        if (wideEnds_) {
            const uint32_t stored = end | (nulls[i] ? NullBit : 0);
            std::memcpy(row + i * sizeof stored, &stored, sizeof stored);
        } else {
            const uint16_t stored = static_cast<uint16_t>(end | (nulls[i] ? NarrowNullBit : 0));
            std::memcpy(row + i * sizeof stored, &stored, sizeof stored);
        }
    }
    chunks_.back().push_back(row);
    ++size_;
}

uint32_t TIBRecordCache::End(const char* row, size_t column) const
{
    if (wideEnds_) {
        uint32_t stored = 0;
        std::memcpy(&stored, row + column * sizeof stored, sizeof stored);
        return stored;
    }
    uint16_t stored = 0;
    std::memcpy(&stored, row + column * sizeof stored, sizeof stored);
    // Moves a narrow null mark to the wide position, 0x8002 becoming 0x80000002, so callers test
    // one bit for both widths.
    return (stored & ~NarrowNullBit) | ((stored & NarrowNullBit) ? NullBit : 0);
}

bool TIBRecordCache::IsNull(size_t row, size_t column) const
{
    return (End(RowBytes(row), column) & NullBit) != 0;
}

std::string_view TIBRecordCache::Cell(size_t row, size_t column) const
{
    const char* bytes = RowBytes(row);
    // A cell begins where the previous one ends; that column's null mark must be masked off first.
    const uint32_t begin = column == 0 ? 0 : End(bytes, column - 1) & ~NullBit;
    const uint32_t end = End(bytes, column) & ~NullBit;
    const size_t endWidth = wideEnds_ ? sizeof(uint32_t) : sizeof(uint16_t);
    return std::string_view(bytes + columns_ * endWidth + begin, end - begin);
}
