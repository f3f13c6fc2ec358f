#pragma once
// A connection with its default transaction, as the program's form declares them; the
// catalogue data set with its fields; the message of a data-access error.
#include "FirebirdTestEnv.h"
#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBQuery.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Connection {
    explicit Connection(const QString& databaseName, const std::string& name = "db")
    {
        database = std::make_unique<TIBDatabase>();
        transaction = std::make_unique<TIBTransaction>();
        database->SetName(name);
        database->SetDefaultTransaction(transaction.get());
        database->SetDatabaseName(databaseName.toStdString());
        database->Params() = FirebirdTestEnv::instance().connectionParams();
        database->SetSQLDialect(1);
    }
    // A query on this connection.
    std::unique_ptr<TIBQuery> query(const std::string& name, const std::string& sql = std::string())
    {
        auto q = std::make_unique<TIBQuery>();
        q->SetName(name);
        q->SetDatabase(database.get());
        q->SetTransaction(transaction.get());
        if (!sql.empty())
            q->SetSQL(sql);
        return q;
    }
    // Declared before the database so the database goes first, as in the form.
    std::unique_ptr<TIBTransaction> transaction;
    std::unique_ptr<TIBDatabase> database;
};

inline QString ServerPath(const QString& file)
{
    return FirebirdTestEnv::instance().serverPrefix() + QLatin1Char(':') + file;
}

// The ten catalogue fields as the form declares them on a data set.
inline std::vector<std::unique_ptr<TIBStringField>> CatalogueFields(TIBCustomDataSet& dataSet)
{
    static const struct {
        const char* name;
        int size;
    } layout[] = {{"CODIGO", 10},  {"NOMBRE", 50},  {"ALIAS", 20}, {"BASEDATOS", 100}, {"ESTATUS", 1},
                  {"CONEXION", 1}, {"REMOTA", 100}, {"TIPO", 3},   {"CLAVE", 10},      {"SYSOPERATIVO", 1}};
    std::vector<std::unique_ptr<TIBStringField>> fields;
    for (const auto& f : layout) {
        auto field = std::make_unique<TIBStringField>();
        field->SetName(dataSet.Name() + f.name);
        field->SetFieldName(f.name);
        field->SetOrigin(std::string("EMPRESAS.") + f.name);
        field->SetSize(f.size);
        field->SetDataSet(&dataSet);
        fields.push_back(std::move(field));
    }
    return fields;
}

// The catalogue data set with its ten fields, open on a file.
struct OpenCatalogue {
    explicit OpenCatalogue(const QString& file) : connection(file)
    {
        dataSet.SetName("tempresas");
        dataSet.SetDatabase(connection.database.get());
        dataSet.SetTransaction(connection.transaction.get());
        dataSet.SetSelectSQL("SELECT * FROM EMPRESAS");
        fields = CatalogueFields(dataSet);
        dataSet.Open();
    }
    Connection connection;
    TIBDataSet dataSet;
    std::vector<std::unique_ptr<TIBStringField>> fields;
};

inline std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return std::string();
}
