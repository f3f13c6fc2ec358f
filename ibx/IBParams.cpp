/*
 * Keeps parameter values by name and maps each '?' to its parameter. Assigning the names A, B, a
 * gives two parameters and the occurrences 0, 1, 0.
 */
#include "IBParams.h"

#include "IBSQLText.h"

#include <algorithm>

void TParam::SetAsInteger(int32_t value)
{
    kind_ = Kind::Integer;
    integer_ = value;
    text_ = std::to_string(value);
}

void TParam::SetAsString(const std::string& value)
{
    kind_ = Kind::Text;
    text_ = value;
    integer_ = 0;
}

void TParam::Clear()
{
    kind_ = Kind::Null;
    integer_ = 0;
    text_.clear();
}

void TParams::Assign(const std::vector<std::string>& names)
{
    // Recurring parameters are moved over as objects, so pointers from Find to them stay valid;
    // the rest are destroyed when this function returns.
    std::vector<std::unique_ptr<TParam>> old = std::move(params_);
    params_.clear();
    occurrences_.clear();
    for (const std::string& name : names) {
        // The null test is needed because entries already moved out of the old list remain there
        // as empty pointers.
        auto same = [&](const std::unique_ptr<TParam>& p) { return p && SameTextIgnoringCase(p->Name(), name); };
        auto found = std::find_if(params_.begin(), params_.end(), same);
        if (found == params_.end()) {
            auto kept = std::find_if(old.begin(), old.end(), same);
            params_.push_back(kept != old.end() ? std::move(*kept) : std::make_unique<TParam>(name));
            found = params_.end() - 1;
        }
        occurrences_.push_back(static_cast<size_t>(found - params_.begin()));
    }
}

TParam* TParams::Find(const std::string& name) const
{
    for (const auto& param : params_) {
        if (SameTextIgnoringCase(param->Name(), name))
            return param.get();
    }
    return nullptr;
}
