#pragma once
// The named parameters of a statement: one value per name, and for each '?' of the prepared
// text the parameter whose value it takes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TParam {
public:
    explicit TParam(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    void SetAsInteger(int32_t value);
    void SetAsString(const std::string& value);
    void Clear();
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsInteger() const { return kind_ == Kind::Integer; }
    int32_t AsInteger() const { return integer_; }
    const std::string& AsString() const { return text_; }

private:
    enum class Kind { Null, Integer, Text };
    std::string name_;
    Kind kind_ = Kind::Null;
    int32_t integer_ = 0;
    std::string text_;
};

class TParams {
public:
    // The names of a new text, one for each '?' in order. A name that recurs, in the new text
    // or from the old one, is the same parameter (letter case ignored) and keeps its value.
    void Assign(const std::vector<std::string>& names);
    // Letter case ignored; nullptr when no parameter has the name.
    TParam* Find(const std::string& name) const;
    int Count() const { return static_cast<int>(params_.size()); }
    // How many '?' the prepared text holds, and the parameter each takes its value from.
    int OccurrenceCount() const { return static_cast<int>(occurrences_.size()); }
    const TParam& Occurrence(int index) const { return *params_[occurrences_[static_cast<size_t>(index)]]; }

private:
    std::vector<std::unique_ptr<TParam>> params_;
    std::vector<size_t> occurrences_;  // index into params_ for each '?'
};
