/*
 * Turns the properties stored in a form description into calls on data-access objects.
 * Registration ties each class name to a factory that creates a holder, and the holder owns the
 * object it wraps. ReadProperty handles the names a holder knows and passes the rest to its base
 * class. References to other components are queued on the reader and assigned later, while a field
 * attaches at once to the data set that encloses it. Text becomes Windows-1252 bytes on the way
 * in, because the data layer works in those.
 */
#include "IbxStreaming.h"

#include "UnusedProperties.h"
#include "Windows1252.h"

#include "IBQuery.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace {

// For single-valued text. A character that has no Windows-1252 byte becomes '?'.
std::string toBytes(const DfmValue& value)
{
    return ToWindows1252(value.toString());
}

// Builds one statement from its stored lines. The line feed keeps the last word of a line apart
// from the first word of the next: "select *" and "from t" give "select *\nfrom t". Nothing
// follows the last line, and an empty list gives an empty string.
std::string joinLines(const QStringList& lines)
{
    return ToWindows1252(lines.join(QLatin1Char('\n')));
}

// Keeps the lines apart, unlike joinLines, for properties that take a list with one entry per
// line.
std::vector<std::string> toByteLines(const QStringList& lines)
{
    std::vector<std::string> out;
    for (const QString& line : lines)
        out.push_back(ToWindows1252(line));
    return out;
}

// Resolves a reference to another data-access component once the description is read;
// `part` picks what the reference must name (its database or its transaction).
template <class Part, class Assign>
void resolveReference(TReader& reader, const QString& property, const DfmValue& value,
                      Part* (DataAccessHolder::*part)(), Assign assign)
{
    // The lambda runs after this call has returned, so it holds its own copies of the property
    // name, the member pointer and the assignment.
    reader.ResolveLater(value.toString(), [property, part, assign](TComponent* target) {
        // A null target, a component that is no holder and a holder of another kind all end in the
        // same error. If a Database property names a transaction, for instance, the cast succeeds,
        // but Database() returns the base class's null and the read fails.
        auto* holder = dynamic_cast<DataAccessHolder*>(target);
        Part* object = holder ? (holder->*part)() : nullptr;
        if (!object)
            throw EReadError(QStringLiteral("Invalid property value: %1").arg(property));
        assign(object);
    });
}

// Tells at compile time whether T has a Loaded() that can be called without arguments. If it has
// none, the specialization below drops out and this false version is used.
template <class T, class = void>
struct hasLoadedStep : std::false_type {
};
template <class T>
struct hasLoadedStep<T, std::void_t<decltype(std::declval<T&>().Loaded())>> : std::true_type {
};

// A holder that owns its data-access object and gives it the component's name.
template <class T, class Base = DataAccessHolder>
class Holder : public Base {
public:
    // The object exists from the start, so ReadProperty can set values on it straight away.
    explicit Holder(TComponent* owner) : Base(owner), object_(std::make_unique<T>()) {}
    ~Holder() override
    {
        // Frees the data-access object here, in the owner's destruction order.
        object_.reset();
    }
    // Lends the pointer without giving up ownership; it is valid only as long as the holder lives.
    T* object() const { return object_.get(); }

    void Loaded() override
    {
        // The name is copied at this point, so a later change of the holder's name does not reach
        // the object. `this->` is needed because Name comes from a base class that depends on a
        // template parameter.
        object_->SetName(ToWindows1252(this->Name()));
        // Connections and transactions drop their stored connected or active state here.
        if constexpr (hasLoadedStep<T>::value)
            object_->Loaded();
        Base::Loaded();
    }

private:
    std::unique_ptr<T> object_;
};

// Connection settings are applied as they are read; only DefaultTransaction waits, since it points
// to another component.
class DatabaseHolder : public Holder<TIBDatabase> {
public:
    using Holder::Holder;
    // Overriding this is what makes the holder a valid target for Database and DefaultDatabase
    // references.
    TIBDatabase* Database() override { return object(); }

    // Connected is only noted as a streamed state: no Open is called here, because the path and
    // parameters may not have been read yet. Params.Strings replaces the whole list, and the main
    // window replaces it again with the operator's credentials once the description has been read.
    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override
    {
        TIBDatabase* db = object();
        if (SameText(name, "DatabaseName"))
            db->SetDatabaseName(toBytes(value));
        else if (SameText(name, "Params.Strings"))
            db->Params() = toByteLines(value.toStrings());
        else if (SameText(name, "LoginPrompt"))
            db->SetLoginPrompt(value.toBool());
        else if (SameText(name, "SQLDialect"))
            db->SetSQLDialect(static_cast<int>(value.toInteger()));
        else if (SameText(name, "IdleTimer"))
            db->SetIdleTimer(static_cast<int>(value.toInteger()));
        else if (SameText(name, "AllowStreamedConnected"))
            db->SetAllowStreamedConnected(value.toBool());
        else if (SameText(name, "Connected"))
            db->SetStreamedConnected(value.toBool());
        else if (SameText(name, "DefaultTransaction"))
            resolveReference(reader, name, value, &DataAccessHolder::Transaction,
                             [db](TIBTransaction* target) { db->SetDefaultTransaction(target); });
        else if (SameText(name, "TraceFlags"))
            db->SetTraceFlags(toByteLines(value.setItems()));
        else
            Holder::ReadProperty(name, value, reader);
    }
};

class TransactionHolder : public Holder<TIBTransaction> {
public:
    using Holder::Holder;
    TIBTransaction* Transaction() override { return object(); }

    // AutoStopAction, DefaultAction, Params and IdleTimer are checked but not passed on to the
    // transaction. Each is accepted with one value only, and any other stops the read, so a form
    // that asks for different behaviour fails visibly instead of running without it.
    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override
    {
        TIBTransaction* tr = object();
        if (SameText(name, "Active"))
            tr->SetStreamedActive(value.toBool());
        else if (SameText(name, "DefaultDatabase"))
            resolveReference(reader, name, value, &DataAccessHolder::Database,
                             [tr](TIBDatabase* target) { tr->SetDefaultDatabase(target); });
        else if (SameText(name, "AutoStopAction")) {
            // The comparison is case-sensitive, so "sanone" is refused as well.
            if (value.toString() != QLatin1String("saNone"))
                throw EReadError(QStringLiteral("Unsupported AutoStopAction %1").arg(value.toString()));
        } else if (SameText(name, "DefaultAction")) {
            if (value.toString() != QLatin1String("TACommit"))
                throw EReadError(QStringLiteral("Unsupported DefaultAction %1").arg(value.toString()));
        } else if (SameText(name, "Params.Strings")) {
            if (!value.toStrings().isEmpty())
                throw EReadError(QStringLiteral("Transaction parameters are not supported"));
        } else if (SameText(name, "IdleTimer")) {
            if (value.toInteger() != 0)
                throw EReadError(QStringLiteral("A transaction idle timer is not supported"));
        } else
            Holder::ReadProperty(name, value, reader);
    }
};

// What every data-set holder is, whatever its class.
class DataSetHolderBase : public DataAccessHolder {
public:
    using DataAccessHolder::DataAccessHolder;
};

// The two data-set holders come from different template instances, and their shared non-template
// base lets one cast recognise both. The pointer form of the cast gives null for other components,
// where the reference form would throw.
bool isDataSetHolder(const TComponent& component)
{
    return dynamic_cast<const DataSetHolderBase*>(&component) != nullptr;
}

// What TIBQuery and TIBDataSet read alike.
template <class T>
class DataSetHolder : public Holder<T, DataSetHolderBase> {
    using Base = Holder<T, DataSetHolderBase>;

public:
    using Base::Base;
    // Field holders ask their parent for this when they attach themselves.
    TIBCustomDataSet* DataSet() override { return this->object(); }

    // Tries the shared properties first, then the statement through readSql, and last the base
    // class. Database and Transaction are deferred because the components they name may be
    // declared further down in the description.
    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override
    {
        T* ds = this->object();
        if (SameText(name, "Database"))
            resolveReference(reader, name, value, &DataAccessHolder::Database,
                             [ds](TIBDatabase* target) { ds->SetDatabase(target); });
        else if (SameText(name, "Transaction"))
            resolveReference(reader, name, value, &DataAccessHolder::Transaction,
                             [ds](TIBTransaction* target) { ds->SetTransaction(target); });
        else if (SameText(name, "BufferChunks"))
            ds->SetBufferChunks(static_cast<int>(value.toInteger()));
        else if (!readSql(ds, name, value))
            Base::ReadProperty(name, value, reader);
    }

protected:
    // Returns true when it has used the property. On false the caller hands the property to the
    // base class, so an override must not return false after it has applied a value.
    virtual bool readSql(T* ds, const QString& name, const DfmValue& value) = 0;
};

class QueryHolder : public DataSetHolder<TIBQuery> {
public:
    using DataSetHolder::DataSetHolder;

protected:
    // A query keeps its only statement under SQL.Strings.
    bool readSql(TIBQuery* query, const QString& name, const DfmValue& value) override
    {
        if (!SameText(name, "SQL.Strings"))
            return false;
        query->SetSQL(joinLines(value.toStrings()));
        return true;
    }
};

class DataSetComponentHolder : public DataSetHolder<TIBDataSet> {
public:
    using DataSetHolder::DataSetHolder;

protected:
    // A data set's statement is stored under SelectSQL.Strings, and other statement properties are
    // left to the base class.
    bool readSql(TIBDataSet* dataSet, const QString& name, const DfmValue& value) override
    {
        if (!SameText(name, "SelectSQL.Strings"))
            return false;
        dataSet->SetSelectSQL(joinLines(value.toStrings()));
        return true;
    }
};

// Works for any field class that offers SetFieldName, SetOrigin and SetSize.
template <class T>
class FieldHolder : public Holder<T> {
public:
    using Holder<T>::Holder;
    TField* Field() override { return this->object(); }

    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override
    {
        T* field = this->object();
        if (SameText(name, "FieldName"))
            field->SetFieldName(toBytes(value));
        else if (SameText(name, "Origin"))
            field->SetOrigin(toBytes(value));
        else if (SameText(name, "Size"))
            field->SetSize(static_cast<int>(value.toInteger()));
        else
            Holder<T>::ReadProperty(name, value, reader);
    }

    // A field is declared inside its data set.
    void SetParentComponent(TComponent* parent) override
    {
        // A null parent fails the cast, and a holder that is not a data set returns null from
        // DataSet(); both are refused.
        auto* holder = dynamic_cast<DataAccessHolder*>(parent);
        if (!holder || !holder->DataSet())
            throw EReadError(QStringLiteral("Field %1 must be declared inside a data set").arg(this->Name()));
        // No deferral is needed here, since the enclosing data set already exists when its field
        // is given a parent.
        this->object()->SetDataSet(holder->DataSet());
    }
};

}  // namespace

void RegisterDataAccessClasses()
{
    // The initializer of a local static runs once, even with several threads, so repeated calls
    // register nothing twice. If it throws, the static stays uninitialized and the next call tries
    // again.
    static const bool registered = [] {
        RegisterComponentClass(QStringLiteral("TIBDatabase"),
                               [](TComponent* owner) { return new DatabaseHolder(owner); });
        RegisterComponentClass(QStringLiteral("TIBTransaction"),
                               [](TComponent* owner) { return new TransactionHolder(owner); });
        RegisterComponentClass(QStringLiteral("TIBQuery"), [](TComponent* owner) { return new QueryHolder(owner); });
        RegisterComponentClass(QStringLiteral("TIBDataSet"),
                               [](TComponent* owner) { return new DataSetComponentHolder(owner); });
        RegisterComponentClass(QStringLiteral("TIBStringField"),
                               [](TComponent* owner) { return new FieldHolder<TIBStringField>(owner); });
        RegisterComponentClass(QStringLiteral("TIntegerField"),
                               [](TComponent* owner) { return new FieldHolder<TIntegerField>(owner); });
        // Nothing is edited through a data set here, so there are no updates to cache.
        AddUnusedProperty("CachedUpdates", isDataSetHolder);
        return true;
    }();
    (void)registered;
}
