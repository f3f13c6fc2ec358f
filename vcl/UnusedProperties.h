#pragma once
// Properties that the form designer writes and that change nothing in this toolkit's windows:
// the reader accepts them and passes them over.
#include <QString>

class TComponent;

// Adds one for the components `appliesTo` accepts: for classes registered outside the toolkit,
// each call with its reason beside it.
void AddUnusedProperty(const char* name, bool (*appliesTo)(const TComponent&));

// Whether `name` is such a property of the component's class or of a class it derives from.
// A collection item's property is named after its collection ("Panels.Bevel").
bool IsUnusedProperty(const TComponent& component, const QString& name);
