#pragma once
// Builds and inspects real Firebird databases for tests, through isql-fb (a separate process,
// so nothing here holds a file open once a call returns). Failures throw std::runtime_error
// carrying isql's output. Paths are local files (embedded engine) unless they start with a
// server prefix ("127.0.0.1/<port>:"), which is reached with that server's SYSDBA password.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

struct ColumnDef {
    QString name;
    QString type;  // SQL type, e.g. "VARCHAR(10)", "CHAR(12)", "INTEGER"
};

struct FiscalTypeRow {
    QString tipo;
    QVariant numeroactual;  // null QVariant: NULL
};

class TestDatabase {
public:
    // Runs an isql script as it is (it connects or creates by itself). Returns isql's output.
    // The script goes as Latin-1 bytes, or with utf8 as UTF-8 over UTF8 connections.
    static QString runScript(const QString& script, const QStringList& extraArguments = {}, bool utf8 = false);
    // Creates a database with this default character set and runs the statements in it, then
    // commits. Statements are separated by ";" as in isql; use "SET TERM" for bodies. In a set
    // other than NONE the texts reach their columns as the characters written.
    static void create(const QString& path, const QString& statements = QString(),
                       const QString& characterSet = QStringLiteral("NONE"));
    // Runs statements in an existing database and commits.
    static void execute(const QString& path, const QString& statements, bool withoutDatabaseTriggers = false);
    // The first column of the first row of a query; a null value (or no row) gives a null QVariant.
    static QVariant queryValue(const QString& path, const QString& select);
    // Every value of the first column, in the order the server returns them ("<null>" for nulls).
    static QStringList queryColumn(const QString& path, const QString& select);

    // The ten catalogue columns as VARCHARs of their widths.
    static QList<ColumnDef> catalogueColumns();
    // The catalogue columns with one column's type replaced, or (empty type) the column left out.
    static QList<ColumnDef> catalogueColumnsWith(const QString& name, const QString& type);
    static QList<ColumnDef> catalogueColumnsWithout(const QString& name);
    // Table EMPRESAS with the given columns; each row maps column names to values (absent: NULL).
    static void createCatalogue(const QString& path, const QList<ColumnDef>& columns, const QList<QVariantMap>& rows,
                                const QString& characterSet = QStringLiteral("NONE"));
    static void createCatalogue(const QString& path, const QList<QVariantMap>& rows)
    {
        createCatalogue(path, catalogueColumns(), rows);
    }
    // One catalogue row: local when conexion is not "R".
    static QVariantMap catalogueRow(const QString& codigo, const QString& basedatos,
                                    const QString& conexion = QStringLiteral("L"), const QString& remota = QString());

    // Table tiposfiscales (tipo, numeroactual) with the given column types.
    static void createCompany(const QString& path, const QList<FiscalTypeRow>& rows,
                              const QString& tipoType = QStringLiteral("CHAR(2)"),
                              const QString& numeroType = QStringLiteral("INTEGER"),
                              const QString& characterSet = QStringLiteral("NONE"));
    static QVariant numeroActual(const QString& path, const QString& tipo);

    // A database trigger on commit that raises while the control row says so.
    static void installCommitRefusal(const QString& path);
    static void setCommitRefused(const QString& path, bool refused);

    // An SQL literal: 'text' with quotes doubled, NULL for a null QVariant, numbers as they are.
    static QString literal(const QVariant& value);
    // The path as isql should name it, with the user and (for the server) the password.
    static QString connectClause(const QString& path);
};
