/*
 * Creates, changes and reads test databases by feeding SQL scripts to the isql-fb tool. The
 * helpers for the catalogue and company tables put statements together and pass them to create,
 * execute or queryColumn, which add the CREATE DATABASE or CONNECT line and hand the script to
 * runScript. Each script is a new isql-fb process with its own connection, so nothing carries over
 * between calls except what was committed. A script that fails ends in a std::runtime_error
 * holding the output and the script.
 */
#include "TestDatabase.h"

#include "FirebirdTestEnv.h"

#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

namespace {

QString Quoted(const QString& text)
{
    // Doubling the quote keeps it inside the SQL literal: O'Neil becomes 'O''Neil'.
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The password of the server the path names; none for a local file.
QString PasswordFor(const QString& path)
{
    const FirebirdTestEnv& env = FirebirdTestEnv::instance();
    // The colon belongs to the comparison: without it, a server on port 305 would also match a
    // path that names port 3050.
    if (path.startsWith(env.serverPrefix() + QLatin1Char(':')))
        return env.password();
    const SuperServer super = env.superServer();
    if (super.available() && path.startsWith(super.prefix() + QLatin1Char(':')))
        return super.password;
    return QString();
}

}  // namespace

QString TestDatabase::runScript(const QString& script, const QStringList& extraArguments, bool utf8)
{
    // The child process inherits the environment, so FIREBIRD has to point at the process root
    // before isql-fb starts.
    FirebirdTestEnv::instance();  // the process's own root first
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // -b stops at the first error and makes isql exit with a non-zero code, which the check below
    // relies on. -m sends its diagnostics to the same output as the results.
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-m")};
    arguments += extraArguments;
    if (utf8)
        arguments << QStringLiteral("-ch") << QStringLiteral("UTF8");
    isql.start(QStringLiteral("isql-fb"), arguments);
    if (!isql.waitForStarted())
        throw std::runtime_error("isql-fb did not start");
    // The bytes must agree with the -ch option above: ñ goes out as C3 B1 in UTF-8, but as the
    // single byte F1 in Latin-1. The output is decoded the same way.
    isql.write(utf8 ? script.toUtf8() : script.toLatin1());
    // End of input is what makes isql finish, as the scripts contain no QUIT.
    isql.closeWriteChannel();
    isql.waitForFinished(120000);
    const QByteArray bytes = isql.readAll();
    const QString output = utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0) {
        const std::string message = ("isql-fb failed:\n" + output + "\nscript:\n" + script).toStdString();
        // Passed through %s because the script and the output may contain percent signs.
        qWarning("%s", message.c_str());
        throw std::runtime_error(message);
    }
    return output;
}

QString TestDatabase::connectClause(const QString& path)
{
    const FirebirdTestEnv& env = FirebirdTestEnv::instance();
    QString clause = Quoted(path) + QStringLiteral(" USER ") + Quoted(env.userName());
    const QString password = PasswordFor(path);
    if (!password.isEmpty())
        clause += QStringLiteral(" PASSWORD ") + Quoted(password);
    return clause;
}

void TestDatabase::create(const QString& path, const QString& statements, const QString& characterSet)
{
    // The statements must bring their own terminators, since COMMIT follows directly. All three
    // values are filled in by one arg call, so a %1 inside the statements stays untouched. The
    // script goes out as UTF-8 unless the character set is NONE.
    runScript(QStringLiteral("CREATE DATABASE %1 DEFAULT CHARACTER SET %2;\n%3\nCOMMIT;\n")
                  .arg(connectClause(path), characterSet, statements),
              {}, characterSet.compare(QStringLiteral("NONE"), Qt::CaseInsensitive) != 0);
}

void TestDatabase::execute(const QString& path, const QString& statements, bool withoutDatabaseTriggers)
{
    QStringList arguments;
    // Keeps database-level triggers from firing in this connection, among them the one
    // installCommitRefusal creates.
    if (withoutDatabaseTriggers)
        arguments << QStringLiteral("-nodbtriggers");
    runScript(QStringLiteral("CONNECT %1;\n%2\nCOMMIT;\n").arg(connectClause(path), statements), arguments);
}

// Returns the first column of the select as text, one entry per row, and an empty list when there
// are no rows. The select comes without its semicolon, which is added here.
QStringList TestDatabase::queryColumn(const QString& path, const QString& select)
{
    // List mode: one "NAME value" line per column; a marker line separates rows.
    const QString output =
        runScript(QStringLiteral("CONNECT %1;\nSET LIST ON;\nSET BAIL ON;\n%2;\n").arg(connectClause(path), select));
    QStringList values;
    const QStringList lines = output.split(QLatin1Char('\n'));
    QString firstColumn;
    for (const QString& raw : lines) {
        QString line = raw;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const int gap = line.indexOf(QLatin1Char(' '));
        const QString name = gap < 0 ? line : line.left(gap);
        // The first name seen marks the wanted column; lines that begin with another name are
        // skipped.
        if (firstColumn.isEmpty())
            firstColumn = name;
        if (name != firstColumn)
            continue;
        // Still holds the padding, which is removed next: "TIPO      FC" gives "FC". Blanks at the
        // end of the value are kept, and a value made only of blanks becomes empty.
        QString value = gap < 0 ? QString() : line.mid(gap);
        // isql pads the name to a column; the value starts after the padding.
        value.remove(0, value.indexOf(QRegularExpression(QStringLiteral("[^ ]"))) < 0
                            ? value.size()
                            : value.indexOf(QRegularExpression(QStringLiteral("[^ ]"))));
        values << value;
    }
    return values;
}

// No row and an SQL NULL both give an invalid QVariant, so a caller cannot tell them apart.
// Anything else comes back as a string, numbers included.
QVariant TestDatabase::queryValue(const QString& path, const QString& select)
{
    const QStringList values = queryColumn(path, select);
    if (values.isEmpty() || values.first() == QStringLiteral("<null>"))
        return QVariant();
    return values.first();
}

// The standard catalogue layout. Each call returns a new list, so the two variants below can alter
// theirs freely.
QList<ColumnDef> TestDatabase::catalogueColumns()
{
    return {{"CODIGO", "VARCHAR(10)"},     {"NOMBRE", "VARCHAR(50)"}, {"ALIAS", "VARCHAR(20)"},
            {"BASEDATOS", "VARCHAR(100)"}, {"ESTATUS", "VARCHAR(1)"}, {"CONEXION", "VARCHAR(1)"},
            {"REMOTA", "VARCHAR(100)"},    {"TIPO", "VARCHAR(3)"},    {"CLAVE", "VARCHAR(10)"},
            {"SYSOPERATIVO", "VARCHAR(1)"}};
}

// A known name, in any letter case, keeps its place and gets the new type; an unknown one is added
// at the end.
QList<ColumnDef> TestDatabase::catalogueColumnsWith(const QString& name, const QString& type)
{
    QList<ColumnDef> columns = catalogueColumns();
    bool found = false;
    for (ColumnDef& column : columns) {
        if (column.name.compare(name, Qt::CaseInsensitive) == 0) {
            column.type = type;
            found = true;
        }
    }
    if (!found)
        columns.append({name, type});
    return columns;
}

QList<ColumnDef> TestDatabase::catalogueColumnsWithout(const QString& name)
{
    QList<ColumnDef> columns = catalogueColumns();
    // A name that is not in the list removes nothing, and no error is raised.
    columns.removeIf([&](const ColumnDef& c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
    return columns;
}

// Turns a value into SQL text: an invalid or null one becomes NULL, the listed number types stay
// bare and the rest is quoted. So 7 gives 7, the string "7" gives '7' and a bool gives 'true'.
QString TestDatabase::literal(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: return value.toString();
    default: return Quoted(value.toString());
    }
}

void TestDatabase::createCatalogue(const QString& path, const QList<ColumnDef>& columns, const QList<QVariantMap>& rows,
                                   const QString& characterSet)
{
    QStringList definitions;
    for (const ColumnDef& column : columns)
        definitions << column.name + QLatin1Char(' ') + column.type;
    // isql commits DDL statements on its own by default, so the INSERTs that follow find the
    // table.
    QString statements = QStringLiteral("CREATE TABLE EMPRESAS (%1);\n").arg(definitions.join(QStringLiteral(", ")));
    for (const QVariantMap& row : rows) {
        QStringList names;
        QStringList values;
        // Names and values are collected in the same pass, which keeps them paired. A column
        // without a key in the row is left out of the INSERT and takes its default.
        for (auto it = row.begin(); it != row.end(); ++it) {
            names << it.key();
            values << literal(it.value());
        }
        statements += QStringLiteral("INSERT INTO EMPRESAS (%1) VALUES (%2);\n")
                          .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }
    create(path, statements, characterSet);
}

QVariantMap TestDatabase::catalogueRow(const QString& codigo, const QString& basedatos, const QString& conexion,
                                       const QString& remota)
{
    QVariantMap row{{"CODIGO", codigo}, {"BASEDATOS", basedatos}, {"CONEXION", conexion}};
    // Null and empty differ here: a null remota leaves the column out, while an empty string is
    // stored as ''.
    if (!remota.isNull())
        row.insert("REMOTA", remota);
    return row;
}

void TestDatabase::createCompany(const QString& path, const QList<FiscalTypeRow>& rows, const QString& tipoType,
                                 const QString& numeroType, const QString& characterSet)
{
    // The two types are pasted in as SQL, so they can carry a length, as in char(2). The row
    // values go through literal instead.
    QString statements =
        QStringLiteral("CREATE TABLE tiposfiscales (tipo %1, numeroactual %2);\n").arg(tipoType, numeroType);
    for (const FiscalTypeRow& row : rows)
        statements += QStringLiteral("INSERT INTO tiposfiscales (tipo, numeroactual) VALUES (%1, %2);\n")
                          .arg(literal(row.tipo), literal(row.numeroactual));
    create(path, statements, characterSet);
}

QVariant TestDatabase::numeroActual(const QString& path, const QString& tipo)
{
    // Gives the first match, or an invalid QVariant when the type has no row or its number is
    // NULL.
    return queryValue(path,
                      QStringLiteral("SELECT numeroactual FROM tiposfiscales WHERE tipo = %1").arg(literal(tipo)));
}

// Adds a switch that makes commits fail: while commit_control holds a 1, the trigger raises an
// exception at each commit in connections that run database triggers. It starts at 0, so commits
// pass until setCommitRefused turns it on. SET TERM changes the terminator so that the semicolons
// in the trigger body do not end the CREATE TRIGGER statement early.
void TestDatabase::installCommitRefusal(const QString& path)
{
    execute(path,
            QStringLiteral("CREATE TABLE commit_control (refuse INTEGER);\n"
                           "INSERT INTO commit_control VALUES (0);\n"
                           "CREATE EXCEPTION commit_refused 'commit refused';\n"
                           "COMMIT;\n"
                           "SET TERM ^ ;\n"
                           "CREATE TRIGGER refuse_commit ON TRANSACTION COMMIT AS\n"
                           "BEGIN\n"
                           "  IF (EXISTS (SELECT 1 FROM commit_control WHERE refuse = 1)) THEN\n"
                           "    EXCEPTION commit_refused;\n"
                           "END^\n"
                           "SET TERM ; ^\n"),
            true);
}

// Needs installCommitRefusal to have run on the same database. Database triggers are off for this
// connection because the trigger would see the new 1 in the update's own transaction and refuse
// the very commit that turns the switch on.
void TestDatabase::setCommitRefused(const QString& path, bool refused)
{
    execute(path, QStringLiteral("UPDATE commit_control SET refuse = %1;\n").arg(refused ? 1 : 0), true);
}
