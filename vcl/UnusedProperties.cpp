#include "UnusedProperties.h"

#include "Forms.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

template <class T>
bool isA(const TComponent& component)
{
    return dynamic_cast<const T*>(&component) != nullptr;
}

bool nonVisual(const TComponent& component)
{
    return !isA<TControl>(component);
}

struct Unused {
    const char* name;
    bool (*appliesTo)(const TComponent&);
};

// Passed over before the component reads its properties, so a row here also wins over what a
// base class would do with the name.
const Unused unused[] = {
    {"Left", nonVisual},             // where the designer drew a non-visual component
    {"Top", nonVisual},              // likewise
    {"OldCreateOrder", isA<TForm>},  // forms have no OnCreate and OnDestroy to order
};

// Rows added by the classes registered outside the toolkit.
std::vector<Unused>& added()
{
    static std::vector<Unused> rows;
    return rows;
}

}  // namespace

void AddUnusedProperty(const char* name, bool (*appliesTo)(const TComponent&))
{
    added().push_back({name, appliesTo});
}

bool IsUnusedProperty(const TComponent& component, const QString& name)
{
    auto matches = [&](const Unused& property) {
        return SameText(name, property.name) && property.appliesTo(component);
    };
    return std::any_of(std::begin(unused), std::end(unused), matches) ||
           std::any_of(added().begin(), added().end(), matches);
}
