/*
 * Runs database work directly on the client library's calls, with descriptors and buffers managed
 * by hand. An Attachment holds the connection and hands out transactions, a Descriptor carries
 * columns or parameters, and check turns a failed status into an exception after a call. The order
 * is attach, start, prepare, allocate, execute, fetch, commit; statements are released before
 * their attachment. Except for lookUp, which works in the caller's transaction, the free functions
 * open and close their own connection.
 */
#include "Floor.h"

#include "IBAttach.h"
#include "IBClient.h"
#include "IBParameterBlocks.h"
#include "IBStatement.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Floor {

namespace {

void check(const ISC_STATUS* status, const char* what)
{
    if (IBFailed(status))
        throw std::runtime_error(std::string(what) + ": " + IBErrorText(status));
}

// An XSQLDA with room for n variables and a buffer for each.
struct Descriptor {
    // The trailing parentheses zero the memory. There is room for at least one variable even when
    // n is 0.
    explicit Descriptor(int n) : memory(new char[XSQLDA_LENGTH(n > 0 ? n : 1)]())
    {
        // The version and the room available must be set before the client fills the descriptor.
        sqlda()->version = SQLDA_VERSION1;
        sqlda()->sqln = short(n > 0 ? n : 1);
    }
    XSQLDA* sqlda() { return reinterpret_cast<XSQLDA*>(memory.get()); }
    // Data and null-indicator buffers for what describe reported.
    void allocate()
    {
        XSQLDA* d = sqlda();
        // Both vectors get their final size before pointers into them are stored; resizing them
        // afterwards would leave sqldata and sqlind dangling. The count sqld comes from the
        // prepare call and must not exceed the n given to the constructor.
        buffers.resize(size_t(d->sqld));
        indicators.resize(size_t(d->sqld));
        for (int i = 0; i < d->sqld; ++i) {
            XSQLVAR& v = d->sqlvar[i];
            // Beyond the declared length there are 2 bytes for the length that starts a VARYING
            // value, and 8 more: a 10-byte column gets 20.
            buffers[size_t(i)].assign(size_t(v.sqllen) + 2 + 8, '\0');
            v.sqldata = buffers[size_t(i)].data();
            v.sqlind = &indicators[size_t(i)];
        }
    }
    std::unique_ptr<char[]> memory;
    std::vector<std::string> buffers;
    std::vector<short> indicators;
};

QString textOf(const XSQLVAR& v)
{
    // The low bit of sqltype says the column may be null, and a negative indicator says this value
    // is. Null becomes a null QString.
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return QString();
    const int type = v.sqltype & ~1;
    if (type == SQL_VARYING) {
        const auto length = *reinterpret_cast<const unsigned short*>(v.sqldata);
        return QString::fromLatin1(v.sqldata + 2, length);
    }
    // Other types are read as fixed-length text of sqllen bytes, padding included, so the column
    // has to be a text one.
    return QString::fromLatin1(v.sqldata, v.sqllen);
}

QLocale listLocale()
{
    // When the system locale is C, Spanish sorting rules are used instead.
    const QLocale system;
    return system.language() == QLocale::C ? QLocale(QLocale::Spanish) : system;
}

}  // namespace

Attachment::Attachment(const std::string& path, const std::string& password)
    : db_(AttachDatabase(path, DatabaseParameterBlock({"user_name=SYSDBA", "password=" + password})))
{
    // Connecting includes reading the database's own dialect, as the window's connection does.
    DatabaseSqlDialect(&db_);
}

Attachment::~Attachment()
{
    // A detach error is dropped, as a destructor should not throw.
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_detach_database(status, &db_);
}

isc_tr_handle Attachment::start()
{
    // The zero length and null pointer mean no parameter block.
    IBTransactionExistenceBlock teb = {&db_, 0, nullptr};
    ISC_STATUS_ARRAY status = {};
    isc_tr_handle transaction = 0;
    IBClient().isc_start_multiple(status, &transaction, 1, &teb);
    check(status, "start");
    return transaction;
}

void Attachment::commit(isc_tr_handle& transaction)
{
    ISC_STATUS_ARRAY status = {};
    IBClient().isc_commit_transaction(status, &transaction);
    check(status, "commit");
}

QStringList fetchSortedCodes(const std::string& path, const std::string& select)
{
    const IBClientLibrary& ib = IBClient();
    QStringList codes;
    {
        Attachment db(path, std::string());
        isc_tr_handle transaction = db.start();
        {
            // The inner block releases the statement before the commit, and the outer one detaches
            // before the sorting starts.
            TIBStatement statement(db.handle());
            Descriptor out(16);
            ISC_STATUS_ARRAY status = {};
            // Length 0 marks the text as null-terminated. The call also describes the result
            // columns in out, which allocate needs next.
            ib.isc_dsql_prepare(status, &transaction, statement.Handle(), 0, select.c_str(), 1, out.sqlda());
            check(status, "prepare");
            out.allocate();
            ib.isc_dsql_execute(status, &transaction, statement.Handle(), 1, nullptr);
            check(status, "execute");
            while (ib.isc_dsql_fetch(status, statement.Handle(), 1, out.sqlda()) == 0)
                codes.append(textOf(out.sqlda()->sqlvar[0]));
            // The loop ends on the end of the rows and on an error alike; this check tells them
            // apart.
            check(status, "fetch");
        }
        db.commit(transaction);
    }
    QCollator collator(listLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Keyed {
        QCollatorSortKey key;
        int index;
    };
    // Collation keys are computed once per code and sorted with the code's index, which spares
    // repeated text comparison. The stable sort keeps codes that differ just in case, such as ab
    // and AB, in fetched order.
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(codes.size()));
    for (int i = 0; i < codes.size(); ++i)
        keyed.push_back({collator.sortKey(codes[i]), i});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key.compare(b.key) < 0; });
    QStringList sorted;
    sorted.reserve(codes.size());
    for (const Keyed& k : keyed)
        sorted.append(codes[k.index]);
    return sorted;
}

void attachDetach(const std::string& path, const std::string& password)
{
    Attachment db(path, password);
}

void lookUp(Attachment& db, isc_tr_handle& transaction, const std::string& select, const std::string& parameter)
{
    const IBClientLibrary& ib = IBClient();
    TIBStatement statement(db.handle());
    Descriptor out(4);
    ISC_STATUS_ARRAY status = {};
    ib.isc_dsql_prepare(status, &transaction, statement.Handle(), 0, select.c_str(), 1, out.sqlda());
    check(status, "prepare");
    out.allocate();
    Descriptor in(1);
    // Nothing describes the parameters, so their count and types are filled in by hand.
    in.sqlda()->sqld = 1;
    XSQLVAR& p = in.sqlda()->sqlvar[0];
    // A local copy supplies the writable buffer that sqldata points to; it must outlive the
    // execute call.
    std::string text = parameter;
    short notNull = 0;
    // Adding 1 marks the parameter as nullable, so the indicator is read; its 0 says a value is
    // present.
    p.sqltype = SQL_TEXT + 1;
    p.sqllen = short(text.size());
    p.sqldata = text.data();
    p.sqlind = &notNull;
    ib.isc_dsql_execute(status, &transaction, statement.Handle(), 1, in.sqlda());
    check(status, "execute");
    ib.isc_dsql_fetch(status, statement.Handle(), 1, out.sqlda());
    check(status, "fetch");
}

void update(const std::string& path, const std::string& password, const std::string& statement, int number,
            const std::string& text)
{
    Attachment db(path, password);
    isc_tr_handle transaction = db.start();
    Descriptor in(2);
    // The number is bound first and the text second, so the statement's placeholders must come in
    // that order.
    in.sqlda()->sqld = 2;
    ISC_LONG value = number;
    std::string code = text;
    short notNull = 0;
    XSQLVAR& na = in.sqlda()->sqlvar[0];
    na.sqltype = SQL_LONG + 1;
    na.sqllen = sizeof value;
    na.sqldata = reinterpret_cast<char*>(&value);
    na.sqlind = &notNull;
    XSQLVAR& tp = in.sqlda()->sqlvar[1];
    tp.sqltype = SQL_TEXT + 1;
    tp.sqllen = short(code.size());
    tp.sqldata = code.data();
    tp.sqlind = &notNull;
    ISC_STATUS_ARRAY status = {};
    // Prepares and runs in one call, so no statement handle is needed.
    IBClient().isc_dsql_execute_immediate(status, db.handle(), &transaction, 0, statement.c_str(), 1, in.sqlda());
    check(status, "update");
    db.commit(transaction);
}

}  // namespace Floor
