/*
 * Implements component ownership, the registry of component classes, the reader that fills
 * components from a form description, and the string lists. A component enters its owner's list on
 * construction and leaves it on destruction, and an owner deletes what it still holds. While
 * properties are read, references to other components are only queued, because their targets may
 * not exist yet; ResolveReferences assigns them afterwards and so must run last.
 */
#include "Classes.h"

#include "UnusedProperties.h"

#include <QMap>
#include <algorithm>

TObject::~TObject() = default;

QString ClassNameOf(const TObject& object)
{
    // TObject has virtual functions, so typeid yields the class of the actual object, not TObject.
    return TypeName(typeid(object));
}

// ---- TMethodTable

void TMethodTable::Notify(const QString& name, TNotifyEvent handler)
{
    // Names are stored and looked up in lower case. Adding the same name again replaces the
    // handler.
    notify_.insert(name.toLower(), std::move(handler));
}

void TMethodTable::Key(const QString& name, TKeyEvent handler)
{
    key_.insert(name.toLower(), std::move(handler));
}

const TNotifyEvent* TMethodTable::FindNotify(const QString& name) const
{
    auto it = notify_.constFind(name.toLower());
    return it == notify_.constEnd() ? nullptr : &it.value();
}

const TKeyEvent* TMethodTable::FindKey(const QString& name) const
{
    auto it = key_.constFind(name.toLower());
    return it == key_.constEnd() ? nullptr : &it.value();
}

// ---- TComponent

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    destroying_ = true;
    DestroyComponents();
    // Null when the owner is doing the deleting, as it has already taken this component off its
    // list.
    if (owner_) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents()
{
    // The list is read afresh each round because a destructor may delete siblings. Those still
    // have their owner set and remove themselves.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        last->owner_ = nullptr;
        delete last;
    }
}

void TComponent::DestroyComponentsIf(const std::function<bool(TComponent*)>& match)
{
    for (size_t i = components_.size(); i-- > 0;) {
        // One deletion can take others with it. If 5 components shrink to 1 after index 4 is
        // deleted, indexes 3 to 1 are skipped and 0 is still tested.
        if (i >= components_.size())
            continue;
        TComponent* component = components_[i];
        if (!match(component))
            continue;
        components_.erase(components_.begin() + long(i));
        component->owner_ = nullptr;
        delete component;
    }
}

void TComponent::SetName(const QString& name)
{
    if (name == name_)
        return;
    if (!name.isEmpty() && owner_) {
        TComponent* other = owner_->FindComponent(name);
        // The search ignores case, so changing only the case of a name finds the component itself,
        // which is allowed. Unnamed components are not checked and can be many.
        if (other && other != this)
            throw EReadError(QStringLiteral("A component named %1 already exists").arg(name));
    }
    name_ = name;
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EReadError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return components_[size_t(index)];
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, name))
            return c;
    return nullptr;
}

void TComponent::ReadProperty(const QString& name, const DfmValue&, TReader&)
{
    // The end of the chain: a property that no derived class has handled arrives here.
    throw EReadError(QStringLiteral("Property %1 does not exist").arg(name));
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::Loaded()
{
    loading_ = false;
}

void TComponent::PublishMethods(TMethodTable&) {}

// ---- registry

namespace {
QMap<QString, ComponentFactory>& registry()
{
    // Created on first use, so classes can be registered from static initialisers in any order.
    static QMap<QString, ComponentFactory> classes;
    return classes;
}
}  // namespace

void RegisterComponentClass(const QString& className, ComponentFactory factory)
{
    registry().insert(className.toLower(), std::move(factory));
}

ComponentFactory FindComponentClass(const QString& className)
{
    return registry().value(className.toLower());
}

// ---- TReader

TReader::TReader(TComponent* root) : root_(root) {}

QString TReader::context() const
{
    if (!current_)
        return QString();
    QString owner = current_->Name();
    if (owner.isEmpty())
        owner = ClassNameOf(*current_);
    return owner + QLatin1Char('.') + currentProperty_;
}

void TReader::ResolveLater(const QString& componentName, std::function<void(TComponent*)> assign)
{
    // The context is stored as text now, since the reader will have moved on to other properties
    // by the time a missing target is reported.
    fixups_.push_back({componentName, context(), std::move(assign)});
}

void TReader::ensureMethods()
{
    // The root is asked for its handlers once, when the first event property needs one.
    if (!methodsRead_) {
        root_->PublishMethods(methods_);
        methodsRead_ = true;
    }
}

TNotifyEvent TReader::NotifyEvent(const QString& methodName)
{
    ensureMethods();
    if (const TNotifyEvent* handler = methods_.FindNotify(methodName))
        return *handler;
    throw EReadError(QStringLiteral("Invalid property value: method %1 not found").arg(methodName));
}

TKeyEvent TReader::KeyEvent(const QString& methodName)
{
    ensureMethods();
    if (const TKeyEvent* handler = methods_.FindKey(methodName))
        return *handler;
    throw EReadError(QStringLiteral("Invalid property value: method %1 not found").arg(methodName));
}

void TReader::ReadProperties(TComponent* component, const QList<QPair<QString, DfmValue>>& properties)
{
    for (const auto& property : properties) {
        if (IsUnusedProperty(*component, property.first))
            continue;
        current_ = component;
        currentProperty_ = property.first;
        try {
            component->ReadProperty(property.first, property.second, *this);
        } catch (const EReadError& e) {
            // An error that already names its property passes unchanged, so nested reading keeps
            // the innermost location and doesn't add the prefix twice.
            if (e.Message().startsWith(QLatin1String("Error reading ")))
                throw;
            throw EReadError(QStringLiteral("Error reading %1: %2").arg(context(), e.Message()));
        } catch (const std::exception& e) {
            throw EReadError(QStringLiteral("Error reading %1: %2").arg(context(), ExceptionMessage(e)));
        }
    }
    current_ = nullptr;
}

void TReader::ResolveReferences()
{
    for (const Fixup& fixup : fixups_) {
        // Components owned by the root come first; the root's own name is tried only when none
        // matches.
        TComponent* target = root_->FindComponent(fixup.componentName);
        if (!target && SameText(root_->Name(), fixup.componentName))
            target = root_;
        if (!target)
            throw EReadError(
                QStringLiteral("Error reading %1: Component %2 not found").arg(fixup.context, fixup.componentName));
        // assign must not call ResolveLater, which would grow the vector this loop is walking.
        fixup.assign(target);
    }
    fixups_.clear();
}

// ---- TStrings

TStrings::~TStrings() = default;

void TStrings::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EReadError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int TStrings::IndexOf(const QString& s) const
{
    const int n = Count();
    // With duplicates, the lowest index is returned.
    for (int i = 0; i < n; ++i)
        if (SameText(Strings(i), s))
            return i;
    return -1;
}

void TStrings::AddStrings(const QStringList& list)
{
    for (const QString& s : list)
        Add(s);
}

QStringList TStrings::ToStringList() const
{
    QStringList out;
    const int n = Count();
    for (int i = 0; i < n; ++i)
        out.append(Strings(i));
    return out;
}

QString TStrings::Text() const
{
    QString out;
    const int n = Count();
    // "a" and "b" give "a\r\nb\r\n"; an empty list gives an empty text.
    for (int i = 0; i < n; ++i)
        out += Strings(i) + QLatin1String("\r\n");
    return out;
}

QString TStringList::Strings(int index) const
{
    CheckIndex(index);
    return items_[index];
}
