#pragma once
// A connection with its default transaction, as the program's form declares them.
#include "FirebirdTestEnv.h"
#include "IBDatabase.h"
#include "IBQuery.h"

#include <QString>

#include <memory>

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
