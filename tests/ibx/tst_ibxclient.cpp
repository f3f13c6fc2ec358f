// Loading the client library: the two ways it can fail, then a normal load.
#include "IBClient.h"
#include "IBDatabase.h"
#include "IBErrors.h"

#include <QTest>

// Each test names a library with SetIBLibraryName and then constructs a component, since
// construction is what triggers the load. The slots run in the order declared, and both refusals
// check that nothing stays loaded, so the last test starts unloaded and releases what it loaded
// itself.
class TestClientLibrary : public QObject {
    Q_OBJECT
private slots:
    void missingLibrary();
    void missingEntryPoint();
    void loadsAndUnloads();
};

void TestClientLibrary::missingLibrary()
{
    SetIBLibraryName("libkolvane-no-such-client.so");
    try {
        TIBDatabase database;
        QFAIL("created without a client library");
    } catch (const EIBClientError& e) {
        QCOMPARE(e.Message(), std::string("InterBase library gds32.dll not found in the path. "
                                          "Please install InterBase to use this functionality"));
    }
    QVERIFY(!IBLibraryLoaded());
}

void TestClientLibrary::missingEntryPoint()
{
    // A library that loads but has none of the entry points.
    SetIBLibraryName("libm.so.6");
    try {
        TIBTransaction transaction;
        QFAIL("created with a library lacking the entry points");
    } catch (const EOSError& e) {
        QCOMPARE(e.ErrorCode(), 127);
        const std::string message = e.what();
        // Searching from position 0 can match only at the start, so this is a prefix test; of the
        // rest, just the entry point's name is checked.
        QVERIFY2(message.rfind("System Error.  Code: 127.\r\n", 0) == 0, message.c_str());
        QVERIFY2(message.find("isc_attach_database") != std::string::npos, message.c_str());
    }
    QVERIFY(!IBLibraryLoaded());
}

void TestClientLibrary::loadsAndUnloads()
{
    SetIBLibraryName(KOLVANE_TEST_CLIENT_LIBRARY);
    {
        TIBDatabase database;
        QVERIFY(IBLibraryLoaded());
    }
    // The block above has destroyed the database, so no component is left using the library when
    // it goes.
    FreeIBLibrary();
    QVERIFY(!IBLibraryLoaded());
    FreeIBLibrary();  // twice is harmless
}

QTEST_APPLESS_MAIN(TestClientLibrary)
#include "tst_ibxclient.moc"
