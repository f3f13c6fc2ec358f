// The rule by which the number box's text becomes the integer that OK stores.
#include "IntegerText.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

// The rule stated once more, independently of the parser: the shape as a pattern, the value
// by Qt's own conversion of the digits.
const QRegularExpression Shape(QStringLiteral("^ *([+-]?)(?:([$xX]|0[xX])([0-9A-Fa-f]+)|([0-9]+))$"));

// Returns the value for a text that fits the pattern and nullopt for the rest, so a rejected text
// stays distinct from an accepted 0. For "-$10" the groups are "-", "$" and "10", which give 16
// and then -16.
std::optional<int32_t> ExpectedValue(const QString& text)
{
    const QRegularExpressionMatch match = Shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // A group that took no part in the match has length 0, so plain decimal texts, "0" among them,
    // land on the decimal branch.
    const bool hex = match.capturedLength(2) > 0;
    bool ok = false;
    // The captured digits carry neither sign nor prefix, and the base is passed explicitly. With
    // base 10 "007" is 7; automatic detection would read a leading zero as octal.
    qlonglong value = (hex ? match.captured(3) : match.captured(4)).toLongLong(&ok, hex ? 16 : 10);
    if (!ok)
        return std::nullopt;
    if (match.captured(1) == QLatin1String("-"))
        value = -value;
    // The texts tested have at most eight characters, so the largest magnitude is $FFFFFFF,
    // 268435455, and the narrowing loses nothing.
    return static_cast<int32_t>(value);
}

// Tab and point occur in no accepted text; they are here to provoke rejections.
const QString Alphabet = QStringLiteral("0123456789abcdefABCDEF+-$xX \t.");

QString RandomText(QRandomGenerator& random)
{
    const int length = random.bounded(9);  // 0..8
    QString text;
    for (int i = 0; i < length; ++i)
        text += Alphabet.at(random.bounded(Alphabet.size()));
    return text;
}

// A text built along the rule (blanks, sign, prefix, digits), then perhaps spoiled by one
// character, so that accepted texts and near misses both come up often.
QString ShapedText(QRandomGenerator& random)
{
    // The empty prefix is listed twice, so two draws in seven give a decimal number instead of one
    // in six.
    static const QStringList Prefixes{QString(), QString(), "$", "x", "X", "0x", "0X"};
    QString text(random.bounded(3), QLatin1Char(' '));
    switch (random.bounded(3)) {
    case 1: text += QLatin1Char('+'); break;
    case 2: text += QLatin1Char('-'); break;
    default: break;
    }
    const QString prefix = Prefixes.at(random.bounded(Prefixes.size()));
    text += prefix;
    // Letters are drawn only behind a prefix; without one, a text such as "1A" would be rejected
    // before any spoiling.
    const QString digits = prefix.isEmpty() ? QStringLiteral("0123456789") : QStringLiteral("0123456789abcdefABCDEF");
    // The upper bound is exclusive, so there are one to seven digits. At least one is needed: the
    // text must not be empty when a position in it is drawn below.
    const int count = random.bounded(1, 8);
    for (int i = 0; i < count; ++i)
        text += digits.at(random.bounded(digits.size()));
    // One text in four gets a character replaced. The result can still be valid, so the caller
    // works out the expected verdict from the finished text.
    if (random.bounded(4) == 0)
        text[random.bounded(text.size())] = Alphabet.at(random.bounded(Alphabet.size()));
    // Two blanks, a sign and "0x" take five places at most, so the cut to eight always leaves some
    // of the digits.
    return text.left(8);
}

}  // namespace

class IntegerTextRule : public QObject {
    Q_OBJECT

private slots:
    void convertsOrRejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // Rejected rows carry 0 here as filler; the value is compared only for accepted rows.
        QTest::addColumn<int>("value");

        QTest::newRow("leading blanks skipped") << "  12" << true << 12;
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("leading zeros") << "007" << true << 7;
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("minus") << "-5" << true << -5;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("$ prefix") << "$1A" << true << 26;
        QTest::newRow("x prefix, lower digits") << "x1a" << true << 26;
        QTest::newRow("X prefix") << "X1A" << true << 26;
        QTest::newRow("0x prefix") << "0x1a" << true << 26;
        QTest::newRow("0X prefix") << "0X1A" << true << 26;
        QTest::newRow("negative hex") << "-$10" << true << -16;
        QTest::newRow("largest eight characters") << "$FFFFFFF" << true << 268435455;
        // The sign uses one of the eight places, leaving six hex digits: 0xFFFFFF is 16777215.
        QTest::newRow("smallest eight characters") << "-$FFFFFF" << true << -16777215;
        QTest::newRow("blanks then sign") << "   -12" << true << -12;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("decimal point") << "1.5" << false << 0;
        QTest::newRow("digit grouping") << "1,000" << false << 0;
        QTest::newRow("letter after digits") << "12a" << false << 0;
        QTest::newRow("hex digit without prefix") << "1A" << false << 0;
        QTest::newRow("0x alone") << "0x" << false << 0;
        QTest::newRow("$ alone") << "$" << false << 0;
        QTest::newRow("sign alone") << "+" << false << 0;
        QTest::newRow("blank after sign") << "- 5" << false << 0;
        QTest::newRow("two signs") << "+-5" << false << 0;
        QTest::newRow("blank inside") << "1 2" << false << 0;
        QTest::newRow("tab before digits") << "\t12" << false << 0;
        QTest::newRow("sign after prefix") << "$-1" << false << 0;
        QTest::newRow("two prefixes") << "0x$1" << false << 0;
    }

    void convertsOrRejects()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, value);
        const std::optional<int32_t> parsed = ParseIntegerText(text);
        // QCOMPARE leaves the function on a mismatch, so the dereference below is reached only
        // when a value exists.
        QCOMPARE(parsed.has_value(), accepted);
        if (accepted)
            QCOMPARE(*parsed, value);
    }

    // Every text of up to eight characters over the rule's alphabet, drawn at random, gets the
    // verdict and the value of the independent statement of the rule.
    void agreesWithTheRuleOnRandomTexts()
    {
        // A fixed seed repeats the same texts on each run, so the sample number in a failure
        // message identifies the text again.
        const quint32 seed = 20240611;
        QRandomGenerator random(seed);
        int accepted = 0;
        constexpr int Samples = 200000;
        for (int i = 0; i < Samples; ++i) {
            const QString text = (i % 2) ? RandomText(random) : ShapedText(random);
            const std::optional<int32_t> expected = ExpectedValue(text);
            const std::optional<int32_t> parsed = ParseIntegerText(text);
            // Comparing the optionals checks verdict and value at once: two empty ones are equal,
            // an empty one never equals a number.
            if (parsed != expected) {
                QString shown = text;
                shown.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
                QFAIL(qPrintable(QStringLiteral("text \"%1\" (sample %2, seed %3): parsed %4, expected %5")
                                     .arg(shown)
                                     .arg(i)
                                     .arg(seed)
                                     .arg(parsed ? QString::number(*parsed) : QStringLiteral("rejection"),
                                          expected ? QString::number(*expected) : QStringLiteral("rejection"))));
            }
            accepted += expected.has_value();
        }
        // Both verdicts must have been exercised in earnest.
        QVERIFY2(accepted > Samples / 5, qPrintable(QString::number(accepted)));
        // With 200000 samples the accepted count must lie strictly between 40000 and 160000.
        QVERIFY2(accepted < Samples * 4 / 5, qPrintable(QString::number(accepted)));
    }
};

QTEST_GUILESS_MAIN(IntegerTextRule)
#include "tst_integertext.moc"
