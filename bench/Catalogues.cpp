/*
 * Prepares the databases for a benchmark run by handing SQL text or row lists to TestDatabase. The
 * large catalogue is filled by a loop on the server, the small ones from rows built here. InPlace
 * then moves a finished catalogue file to the path where it is wanted for as long as the object
 * lives, so the file must exist before the object is made.
 */
#include "Catalogues.h"

#include "TestDatabase.h"

#include <QFile>

#include <stdexcept>

namespace Catalogues {

namespace {

const char* const Table =
    "CREATE TABLE EMPRESAS (CODIGO VARCHAR(10), NOMBRE VARCHAR(50), ALIAS VARCHAR(20), BASEDATOS VARCHAR(100), "
    "ESTATUS VARCHAR(1), CONEXION VARCHAR(1), REMOTA VARCHAR(100), TIPO VARCHAR(3), CLAVE VARCHAR(10), "
    "SYSOPERATIVO VARCHAR(1));\n";

}  // namespace

// A code is a letter chosen by k mod 4 and k padded to six digits. For n = 100,000, i = 1 gives k
// = 7919, remainder 3 and the code D007919.
void createList(const QString& path, int n)
{
    // One statement on the server side: isql would take minutes for 100,000 inserts.
    // 7919 is prime, so k runs through 0..n-1 in a scrambled order.
    QString statements = QString::fromLatin1(Table);
    // With n = 0 the table is created and stays empty.
    if (n > 0) {
        // The terminator is changed because the block itself contains semicolons.
        statements +=
            QStringLiteral(
                "SET TERM ^ ;\n"
                "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE k INTEGER; BEGIN\n"
                "  WHILE (i < %1) DO BEGIN\n"
                "    k = MOD(i * 7919, %1);\n"
                "    INSERT INTO EMPRESAS (CODIGO, NOMBRE, BASEDATOS, ESTATUS, CONEXION, TIPO, SYSOPERATIVO)\n"
                "    VALUES (SUBSTRING('aBcD' FROM MOD(:k, 4) + 1 FOR 1) || LPAD(:k, 6, '0'), 'Empresa ' || :k,\n"
                "            '/srv/tarvix/empresa' || :k || '.gdb', 'A', 'L', 'EMP', 'L');\n"
                "    i = i + 1;\n"
                "  END\n"
                "END^\n"
                "SET TERM ; ^\n")
                .arg(n);
    }
    TestDatabase::create(path, statements);
}

void createWithServerCompany(const QString& path, const QString& server, const QString& companyPath)
{
    QList<QVariantMap> rows{
        TestDatabase::catalogueRow(QStringLiteral("SRV"), companyPath, QStringLiteral("R"), server)};
    for (int i = 1; i <= 9; ++i)
        rows << TestDatabase::catalogueRow(QStringLiteral("L%1").arg(i),
                                           QStringLiteral("/srv/tarvix/local%1.gdb").arg(i));
    TestDatabase::createCatalogue(path, rows);
}

void createCompany(const QString& serverPath)
{
    QList<FiscalTypeRow> rows;
    for (const char* tipo : {"01", "02", "03", "04", "11", "12", "13", "14", "15"})
        rows << FiscalTypeRow{QString::fromLatin1(tipo), 0};
    TestDatabase::createCompany(serverPath, rows);
}

InPlace::InPlace(const QString& file, const QString& cataloguePath) : file_(file), cataloguePath_(cataloguePath)
{
    // QFile::rename does not overwrite, so a file already at the target is deleted first, and it
    // is not restored later. If the move fails the constructor throws and the destructor does not
    // run.
    QFile::remove(cataloguePath_);
    if (!QFile::rename(file_, cataloguePath_))
        throw std::runtime_error("cannot move " + file_.toStdString() + " to " + cataloguePath_.toStdString());
}

InPlace::~InPlace()
{
    QFile::rename(cataloguePath_, file_);
}

}  // namespace Catalogues
