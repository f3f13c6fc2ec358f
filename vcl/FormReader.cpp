/*
 * Turns a form description into live components in one depth-first pass. ReadComponent parses the
 * text and fills the root, readChildren creates and fills everything below it, and references and
 * Loaded follow once the tree is complete. The list of created components keeps parents before
 * their children and sets the order of the Loaded calls.
 */
#include "FormReader.h"

#include "ComponentClasses.h"

#include <QFile>
#include <vector>

namespace {

void readChildren(TReader& reader, TComponent* root, TComponent* parent, const DfmObject& object,
                  std::vector<TComponent*>& created)
{
    for (const DfmObject& child : object.children) {
        const ComponentFactory factory = FindComponentClass(child.className);
        if (!factory)
            throw EReadError(QStringLiteral("Class %1 not found").arg(child.className));
        TComponent* component = factory(root);
        if (!component)
            throw EReadError(QStringLiteral("Class %1 not found").arg(child.className));
        if (component->Owner() != root)
            throw EReadError(QStringLiteral("Class %1 was not created with the form as owner").arg(child.className));
        created.push_back(component);
        // The loading mark goes on before name, parent and properties are set, and stays until the
        // component's Loaded has returned.
        TReader::SetLoading(component, true);
        component->SetName(child.name);
        component->SetParentComponent(parent);
        reader.ReadProperties(component, child.properties);
        readChildren(reader, root, component, child, created);
    }
}

}  // namespace

void ReadComponent(TComponent* root, const QByteArray& text)
{
    RegisterToolkitClasses();
    const DfmObject top = ParseDfm(text);
    TReader reader(root);
    std::vector<TComponent*> created{root};
    TReader::SetLoading(root, true);
    // A name the root already has wins over the one in the description.
    if (root->Name().isEmpty())
        root->SetName(top.name);
    reader.ReadProperties(root, top.properties);
    readChildren(reader, root, root, top, created);
    // References wait until the whole tree exists, so a property may name a component declared
    // further down.
    reader.ResolveReferences();
    for (TComponent* component : created) {
        component->Loaded();
        TReader::SetLoading(component, false);
    }
}

void ReadComponentResource(TComponent* root, const QString& qtResourcePath)
{
    QFile file(qtResourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(QStringLiteral("Resource %1 not found").arg(qtResourcePath));
    ReadComponent(root, file.readAll());
}
