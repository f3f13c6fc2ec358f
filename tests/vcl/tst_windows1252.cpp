// Windows-1252 to Unicode and back, checked against the system's own code-page table (iconv).
#include "Windows1252.h"

#include <QtTest>

#include <iconv.h>

namespace {

// The character iconv gives for one byte, or the same-valued control character for the bytes
// the code page leaves undefined (iconv rejects those).
char16_t iconvCharacter(unsigned char byte)
{
    // Naming the byte order keeps iconv from writing a byte order mark, so one character takes
    // exactly two output bytes.
    const iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        qFatal("iconv cannot read Windows-1252");
    char in = char(byte);
    char out[4] = {};
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    // One input byte must give one UTF-16 unit: two of the four output bytes used, two left.
    const bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 2;
    iconv_close(cd);
    if (!converted)
        return char16_t(byte);
    // The quint8 casts stop bytes from 0x80 up being sign-extended: the euro arrives as AC 20 and
    // gives 0x20AC.
    return char16_t(quint8(out[0]) | quint8(out[1]) << 8);
}

}  // namespace

class TestWindows1252 : public QObject {
    Q_OBJECT

private slots:
    void everyByteAsTheSystemReadsIt()
    {
        std::string all;
        for (int b = 0; b < 256; ++b)
            all.push_back(char(b));
        const QString text = FromWindows1252(all);
        QCOMPARE(text.size(), 256);
        for (int b = 0; b < 256; ++b) {
            QCOMPARE(text.at(b).unicode(), iconvCharacter(quint8(b)));
            QCOMPARE(FromWindows1252(quint8(b)), text.at(b));
        }
        // The way back works only if all 256 characters differ, including the control characters
        // used for undefined bytes.
        QCOMPARE(ToWindows1252(text), all);
    }

    void characterOutsideTheCodePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Latin beyond 1252") << QString::fromUtf8("Ā-ő") << QByteArray("?-?");
        // Byte 0x80 reads as U+20AC, so U+0080 has no byte of its own and becomes a question mark.
        QTest::newRow("C1 control whose byte is the euro") << QString(QChar(0x80)) << QByteArray("?");
        // One question mark replaces the whole character, not each of its UTF-8 bytes.
        QTest::newRow("Cyrillic among 1252 letters") << QString::fromUtf8("ñЖ€") << QByteArray("\xF1?\x80");
    }

    void characterOutsideTheCodePage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(QByteArray::fromStdString(ToWindows1252(text)), bytes);
    }
};

QTEST_APPLESS_MAIN(TestWindows1252)
#include "tst_windows1252.moc"
