#pragma once
// Builds a component tree from its form description.
#include "Classes.h"

#include <QByteArray>
#include <QString>

// Reads the description held in a Qt resource (":/forms/Umain.dfm") into root.
void ReadComponentResource(TComponent* root, const QString& qtResourcePath);
// Creates the described components in declaration order, owned by root, sets their properties,
// resolves references, binds events by name and then runs every component's Loaded().
void ReadComponent(TComponent* root, const QByteArray& text);
