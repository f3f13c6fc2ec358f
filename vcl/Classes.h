#pragma once
// Components, their ownership and naming, the streaming hooks the form reader calls, and
// the string lists.
#include "Dfm.h"
#include "Sys.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <typeinfo>
#include <vector>

using Word = quint16;
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4;

class TObject {
public:
    virtual ~TObject();
};

using TNotifyEvent = std::function<void(TObject* sender)>;
using TKeyEvent = std::function<void(TObject* sender, Word& key, TShiftState shift)>;

class TComponent;
class TReader;

// The handlers a form offers to its description, by name.
class TMethodTable {
public:
    void Notify(const QString& name, TNotifyEvent handler);
    void Key(const QString& name, TKeyEvent handler);

    const TNotifyEvent* FindNotify(const QString& name) const;
    const TKeyEvent* FindKey(const QString& name) const;

private:
    QHash<QString, TNotifyEvent> notify_;
    QHash<QString, TKeyEvent> key_;
};

// Demangled dynamic class name of a component ("TEdit").
QString ClassNameOf(const TObject& object);

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    QString Name() const { return name_; }
    void SetName(const QString& name);
    TComponent* Owner() const { return owner_; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    int ComponentCount() const { return int(components_.size()); }
    TComponent* Components(int index) const;
    // Case-insensitive, as the form designer treats names.
    TComponent* FindComponent(const QString& name) const;

    template <class T>
    T* FindComponentAs(const QString& name)
    {
        TComponent* found = FindComponent(name);
        if (!found)
            throw EReadError(QStringLiteral("Component %1 not found").arg(name));
        T* typed = dynamic_cast<T*>(found);
        if (!typed)
            throw EReadError(
                QStringLiteral("Component %1 is a %2, not the expected class").arg(name, ClassNameOf(*found)));
        return typed;
    }

    // Streaming hooks. ReadProperty throws EReadError for a property the class doesn't have.
    virtual void ReadProperty(const QString& name, const DfmValue& value, TReader& reader);
    // A nested object of the description: controls take the enclosing one as their parent.
    virtual void SetParentComponent(TComponent* parent);
    // Runs once the whole description is read and its references resolved.
    virtual void Loaded();
    bool IsLoading() const { return loading_; }
    bool IsDestroying() const { return destroying_; }

protected:
    // The handlers a root component offers to its description (a form's event methods).
    virtual void PublishMethods(TMethodTable& methods);
    // Frees the owned components, the last one first.
    void DestroyComponents();
    // Frees the owned components that match, the last one first.
    void DestroyComponentsIf(const std::function<bool(TComponent*)>& match);

private:
    friend class TReader;

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    QString name_;
    int tag_ = 0;
    bool loading_ = false;
    bool destroying_ = false;
};

using ComponentFactory = std::function<TComponent*(TComponent* owner)>;
void RegisterComponentClass(const QString& className, ComponentFactory factory);
// The factory of a registered class, or an empty function.
ComponentFactory FindComponentClass(const QString& className);

// The reading context of one description.
class TReader {
public:
    explicit TReader(TComponent* root);

    TComponent* Root() const { return root_; }
    // The reference is assigned once the whole description is read.
    void ResolveLater(const QString& componentName, std::function<void(TComponent*)> assign);
    TNotifyEvent NotifyEvent(const QString& methodName);
    TKeyEvent KeyEvent(const QString& methodName);

    // Used by the form reader.
    void ReadProperties(TComponent* component, const QList<QPair<QString, DfmValue>>& properties);
    void ResolveReferences();
    static void SetLoading(TComponent* component, bool loading) { component->loading_ = loading; }

private:
    struct Fixup {
        QString componentName;
        QString context;
        std::function<void(TComponent*)> assign;
    };

    void ensureMethods();
    QString context() const;

    TComponent* root_;
    TMethodTable methods_;
    bool methodsRead_ = false;
    std::vector<Fixup> fixups_;
    TComponent* current_ = nullptr;
    QString currentProperty_;
};

// A list of strings; the controls' Items are lists of this kind.
class TStrings {
public:
    virtual ~TStrings();
    virtual int Count() const = 0;
    virtual QString Strings(int index) const = 0;
    virtual void Add(const QString& s) = 0;
    virtual void Clear() = 0;

    QString operator[](int index) const { return Strings(index); }
    // Case-insensitive, -1 when absent.
    int IndexOf(const QString& s) const;
    void AddStrings(const QStringList& list);
    QStringList ToStringList() const;
    QString Text() const;  // the lines joined with CR LF after each

protected:
    void CheckIndex(int index) const;
};

// A plain list of strings (Params, SQL and the like).
class TStringList : public TStrings {
public:
    int Count() const override { return int(items_.size()); }
    QString Strings(int index) const override;
    void Add(const QString& s) override { items_.append(s); }
    void Clear() override { items_.clear(); }
    void Assign(const QStringList& list) { items_ = list; }

private:
    QStringList items_;
};
