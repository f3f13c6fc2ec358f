#pragma once
// Lets the form description declare the data-access components like any other component:
// each is held by a small toolkit component that reads its stored properties and hands the
// data-access object to the form.
#include "Classes.h"
#include "Sys.h"

#include "IBCustomDataSet.h"
#include "IBDatabase.h"

#include <QString>
#include <type_traits>

// Registers TIBDatabase, TIBTransaction, TIBQuery, TIBDataSet, TIBStringField and
// TIntegerField with the form reader. Safe to call more than once.
void RegisterDataAccessClasses();

// The toolkit side of one data-access object; it owns the object.
class DataAccessHolder : public TComponent {
public:
    using TComponent::TComponent;
    virtual TIBDatabase* Database() { return nullptr; }
    virtual TIBTransaction* Transaction() { return nullptr; }
    virtual TIBCustomDataSet* DataSet() { return nullptr; }
    virtual TField* Field() { return nullptr; }
};

// The data-access object that the description declared under this name.
template <class T>
T* DataAccessObject(TComponent* root, const QString& name)
{
    auto* holder = root->FindComponentAs<DataAccessHolder>(name);
    T* object = nullptr;
    if constexpr (std::is_base_of_v<TField, T>)
        object = dynamic_cast<T*>(holder->Field());
    else if constexpr (std::is_base_of_v<TIBCustomDataSet, T>)
        object = dynamic_cast<T*>(holder->DataSet());
    else if constexpr (std::is_same_v<T, TIBDatabase>)
        object = holder->Database();
    else if constexpr (std::is_same_v<T, TIBTransaction>)
        object = holder->Transaction();
    if (!object)
        throw EReadError(QStringLiteral("%1 is not a data-access object of the expected class").arg(name));
    return object;
}
