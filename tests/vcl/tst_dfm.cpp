// The form-description parser and reader: values, errors with line numbers, loud failures.
#include "Classes.h"
#include "ComCtrls.h"
#include "Dfm.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "FormReader.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QtTest>

namespace {

DfmValue firstValue(const QByteArray& valueText)
{
    const DfmObject object = ParseDfm("object A: TX\n  P = " + valueText + "\nend\n");
    if (object.properties.size() != 1)
        throw EReadError(QStringLiteral("expected one property"));
    return object.properties.first().second;
}

// Runs the action and returns the message of the EReadError it throws, or an empty string if it
// throws nothing. Comparing with a non-empty text therefore also fails when the expected error
// does not come. Exceptions of other types pass through and fail the test.
QString readError(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EReadError& e) {
        return e.Message();
    }
    return QString();
}

// A form built from whatever text a test hands it. A description that cannot be read makes the
// constructor throw, so the caller never gets a form that was read halfway. FormShow is the one
// handler name it knows.
class SmallForm : public TForm {
public:
    // Reading has to happen in this constructor's body and not in a base constructor: only from
    // here on does a virtual call reach the PublishMethods() below.
    explicit SmallForm(TComponent* owner, const QByteArray& text) : TForm(owner) { ReadComponent(this, text); }
    int shows = 0;

protected:
    void PublishMethods(TMethodTable& methods) override
    {
        methods.Notify("FormShow", [this](TObject*) { ++shows; });
    }
};

}  // namespace

// Two layers are tested. values, structure and syntaxErrors stop at ParseDfm, which turns text
// into a tree of DfmObject and DfmValue. The reader tests go on through ReadComponent, which
// creates components on a SmallForm from such a text and sets their properties.
class DfmTest : public QObject {
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void structure();
    void syntaxErrors_data();
    void syntaxErrors();
    void readerFailsLoudly_data();
    void readerFailsLoudly();
    void readerBuildsComponents();
    void readerReadsEnumerationsAndAnyCase();
    void readerPassesOverUnusedProperties_data();
    void readerPassesOverUnusedProperties();
};

void DfmTest::values_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("kind");
    // Each kind is written as one string: set items joined with ",", list lines with "|", binary
    // as lower-case hex, numbers in decimal. values() brings the parsed value into the same form
    // before it compares.
    QTest::addColumn<QString>("expected");

    const int Integer = int(DfmValue::Kind::Integer), Float = int(DfmValue::Kind::Float),
              String = int(DfmValue::Kind::String), Identifier = int(DfmValue::Kind::Identifier),
              Set = int(DfmValue::Kind::Set), List = int(DfmValue::Kind::List), Binary = int(DfmValue::Kind::Binary);
    QTest::newRow("integer") << QByteArray("472") << Integer << "472";
    QTest::newRow("negative") << QByteArray("-11") << Integer << "-11";
    QTest::newRow("hex") << QByteArray("$FF") << Integer << "255";
    QTest::newRow("float") << QByteArray("1.5") << Float << "1.5";
    QTest::newRow("identifier") << QByteArray("clBtnFace") << Identifier << "clBtnFace";
    QTest::newRow("dotted identifier") << QByteArray("Form1.Query") << Identifier << "Form1.Query";
    QTest::newRow("string") << QByteArray("'BASE DE DATOS'") << String << "BASE DE DATOS";
    // Two quotes inside a string stand for one.
    QTest::newRow("quote escape") << QByteArray("'it''s'") << String << "it's";
    // A code written directly against quoted parts belongs to the same string: #39 is the
    // apostrophe, so the three pieces give a'b.
    QTest::newRow("char codes joined") << QByteArray("'a'#39'b'") << String << "a'b";
    // Codes are taken as Unicode characters: 250 is U+00FA, the ú.
    QTest::newRow("unicode code") << QByteArray("'N'#250'mero'") << String << QString::fromUtf8("Número");
    // Raw bytes inside quotes are read as Windows-1252, where 0x80 is the euro sign and 0xF3 is ó.
    // Latin-1 would agree on the second but give a control character for the first.
    QTest::newRow("1252 byte") << QByteArray("'\x80 \xF3'") << String << QString::fromUtf8("€ ó");
    // A plus sign joins strings across a line break, with nothing put between them.
    QTest::newRow("continued") << QByteArray("'ab' +\n    'cd'") << String << "abcd";
    QTest::newRow("only codes") << QByteArray("#13#10") << String << "\r\n";
    QTest::newRow("empty set") << QByteArray("[]") << Set << "";
    QTest::newRow("set") << QByteArray("[biSystemMenu, fsBold]") << Set << "biSystemMenu,fsBold";
    // The empty middle line and the trailing blank of the last one are both kept, hence the double
    // bar and the blank at the end of the expected text.
    QTest::newRow("list") << QByteArray("(\n 'a'\n ''\n 'b ')") << List << "a||b ";
    // Hex digits may be spread over lines and be of either case. toHex() writes lower case, so
    // 0A1B comes back as 0a1b.
    QTest::newRow("binary") << QByteArray("{\n 0A1B\n ff00}") << Binary << "0a1bff00";
}

void DfmTest::values()
{
    QFETCH(QByteArray, text);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    const DfmValue value = firstValue(text);
    // Compared before the switch, so a value of the wrong kind is reported as such and is not read
    // through an accessor meant for another kind. Strings and identifiers share toString() in the
    // default branch, so only this line tells them apart.
    QCOMPARE(int(value.kind), kind);
    switch (value.kind) {
    case DfmValue::Kind::Integer: QCOMPARE(QString::number(value.toInteger()), expected); break;
    case DfmValue::Kind::Float: QCOMPARE(QString::number(value.toFloat()), expected); break;
    case DfmValue::Kind::Set: QCOMPARE(value.setItems().join(','), expected); break;
    case DfmValue::Kind::List: QCOMPARE(value.toStrings().join('|'), expected); break;
    case DfmValue::Kind::Binary: QCOMPARE(QString::fromLatin1(value.binary().toHex()), expected); break;
    default: QCOMPARE(value.toString(), expected);
    }
}

void DfmTest::structure()
{
    // One text with every kind of nesting: a dotted property, a collection whose "end>" closes
    // both the last item and the collection, and an object inside a child object.
    const DfmObject top = ParseDfm(
        "inherited Fmain: TFmain\n"
        "  Font.Name = 'MS Sans Serif'\n"
        "  object bar1: TStatusBar\n"
        "    Panels = <\n"
        "      item\n"
        "        Alignment = taCenter\n"
        "        Width = 50\n"
        "      end\n"
        "      item\n"
        "      end>\n"
        "  end\n"
        "  object q: TQuery\n"
        "    object qF: TField\n"
        "    end\n"
        "  end\n"
        "end\n");
    QVERIFY(top.inherited);
    QCOMPARE(top.name, QStringLiteral("Fmain"));
    // A dotted name stays one key; the parser does not split it into a font and its part.
    QCOMPARE(top.properties.first().first, QStringLiteral("Font.Name"));
    // Only direct children count: qF belongs to q, and the collection items are part of the Panels
    // value.
    QCOMPARE(top.children.size(), 2);
    const DfmValue& panels = top.children[0].properties.first().second;
    // The cast gives both sides of QCOMPARE the same type, which the macro requires.
    QCOMPARE(panels.items().size(), size_t(2));
    // Properties keep the order of the text, so index 1 is Width, after Alignment.
    QCOMPARE(panels.items()[0].properties[1].second.toInteger(), 50);
    // An item without properties still takes its place in the collection.
    QVERIFY(panels.items()[1].properties.isEmpty());
    QCOMPARE(top.children[1].children.first().className, QStringLiteral("TField"));
}

void DfmTest::syntaxErrors_data()
{
    QTest::addColumn<QByteArray>("text");
    // The line is the one where the parser notices the error, which may come after the one where
    // it was made. Lines count from 1.
    QTest::addColumn<QString>("line");
    QTest::newRow("unterminated string") << QByteArray("object A: TX\n  P = 'abc\nend\n") << "Line 2:";
    QTest::newRow("missing end") << QByteArray("object A: TX\n  P = 1\n") << "Line 3:";
    QTest::newRow("no value") << QByteArray("object A: TX\n\n  P = \n  = 2\nend\n") << "Line 4:";
    // Three hex digits make one byte and a half, which is refused rather than padded.
    QTest::newRow("odd binary") << QByteArray("object A: TX\n  P = {\n 0A1}\nend\n") << "Line 3:";
    QTest::newRow("not an object") << QByteArray("thing A: TX\nend\n") << "Line 1:";
    QTest::newRow("text after end") << QByteArray("object A: TX\nend\nextra\n") << "Line 3:";
    QTest::newRow("bad set") << QByteArray("object A: TX\n  P = [a b]\nend\n") << "Line 2:";
}

void DfmTest::syntaxErrors()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, line);
    const QString message = readError([&] { ParseDfm(text); });
    // Only the start is compared, leaving the wording free. The colon matters, and the empty
    // message of a text that parsed without error fails as well.
    QVERIFY2(message.startsWith(line), qPrintable(message));
}

void DfmTest::readerFailsLoudly_data()
{
    QTest::addColumn<QByteArray>("text");
    // The whole message is compared. Errors in a property have the form "Error reading
    // component.property: reason", and where the value itself is of the wrong kind the reason
    // carries the line in the text.
    QTest::addColumn<QString>("expected");
    // The class is unknown before there is a component to name, so this message has no "Error
    // reading" part.
    QTest::newRow("unknown class") << QByteArray("object F: TForm\n  object x: TNoSuchThing\n  end\nend\n")
                                   << "Class TNoSuchThing not found";
    QTest::newRow("unknown property") << QByteArray("object F: TForm\n  object e: TEdit\n    Wobble = 1\n  end\nend\n")
                                      << "Error reading e.Wobble: Property Wobble does not exist";
    // SmallForm publishes only FormShow, so eExit cannot be resolved. The reader reports that at
    // once instead of leaving the event unset.
    QTest::newRow("unknown handler") << QByteArray(
                                            "object F: TForm\n  object e: TEdit\n    OnExit = eExit\n  end\nend\n")
                                     << "Error reading e.OnExit: Invalid property value: method eExit not found";
    QTest::newRow("wrong kind") << QByteArray("object F: TForm\n  object e: TEdit\n    Left = 'x'\n  end\nend\n")
                                << "Error reading e.Left: Line 3: Integer expected, found String";
    QTest::newRow("unknown font part") << QByteArray("object F: TForm\n  Font.Weight = 3\nend\n")
                                       << "Error reading F.Font.Weight: Property Font.Weight does not exist";
    // An identifier that TComboBox does not take is an error, not a fall back to some default
    // style.
    QTest::newRow("identifier outside the enumeration")
        << QByteArray("object F: TForm\n  object b: TComboBox\n    Style = csOwnerDrawFixed\n  end\nend\n")
        << "Error reading b.Style: Invalid property value csOwnerDrawFixed";
    // Counterpart of the "form" row in readerPassesOverUnusedProperties_data(): the property is
    // passed over on a form but is unknown on a label.
    QTest::newRow("unused by another class")
        << QByteArray("object F: TForm\n  object l: TLabel\n    OldCreateOrder = False\n  end\nend\n")
        << "Error reading l.OldCreateOrder: Property OldCreateOrder does not exist";
    // Dialogs have their Left and Top passed over, but a status bar is a visible control, so its
    // Top is read and has to be an integer.
    QTest::newRow("unused by non-visual components only")
        << QByteArray("object F: TForm\n  object s: TStatusBar\n    Top = 'x'\n  end\nend\n")
        << "Error reading s.Top: Line 3: Integer expected, found String";
    // An error inside a collection item is reported under the component and its Panels property;
    // the item itself has no name.
    QTest::newRow("unknown panel property")
        << QByteArray(
               "object F: TForm\n  object s: TStatusBar\n    Panels = <\n      item\n        Bevels = pbNone\n"
               "      end>\n  end\nend\n")
        << "Error reading s.Panels: Property Bevels does not exist";
    // Enumerations are read by identifier, so a number is refused even if it could be an ordinal.
    QTest::newRow("enumeration as a number") << QByteArray("object F: TForm\n  Position = 4\nend\n")
                                             << "Error reading F.Position: Line 2: String expected, found Integer";
}

void DfmTest::readerFailsLoudly()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    // The constructor is what throws, so the form exists only within the lambda and nothing is
    // left to delete.
    QCOMPARE(readError([&] { SmallForm form(nullptr, text); }), expected);
}

void DfmTest::readerBuildsComponents()
{
    // The text makes order matter: a asks for tab position 1 while it is the only control, b then
    // asks for 0, and Sorted is set before the strings arrive in the order b, a.
    SmallForm form(nullptr,
                   "object F: TForm\n"
                   "  ClientWidth = 200\n"
                   "  ClientHeight = 100\n"
                   "  OnShow = FormShow\n"
                   "  object a: TEdit\n"
                   "    Left = 1\n"
                   "    Top = 2\n"
                   "    Width = 30\n"
                   "    Height = 21\n"
                   "    TabOrder = 1\n"
                   "  end\n"
                   "  object b: TComboBox\n"
                   "    Style = csDropDownList\n"
                   "    Sorted = True\n"
                   "    Items.Strings = (\n"
                   "      'b'\n"
                   "      'a')\n"
                   "    TabOrder = 0\n"
                   "  end\n"
                   "  object d: TOpenDialog\n"
                   "    Filter = 'Base de Datos|*.gdb'\n"
                   "    Left = 432\n"
                   "    Top = 232\n"
                   "  end\n"
                   "end\n");
    QCOMPARE(form.Name(), QStringLiteral("F"));
    // The dialog counts among the components although it is no visible control.
    QCOMPARE(form.ComponentCount(), 3);
    auto* a = form.FindComponentAs<TEdit>("a");
    QCOMPARE(a->Parent(), &form);
    QCOMPARE(a->Left(), 1);
    QCOMPARE(a->TabOrder(), 1);
    auto* b = form.FindComponentAs<TComboBox>("b");
    // b was created second, yet it keeps the position its text asks for, and so does a.
    QCOMPARE(b->TabOrder(), 0);
    QCOMPARE(b->Items()->Count(), 2);
    // Sorting applies to strings that are loaded after Sorted was set.
    QCOMPARE(b->Items()->Strings(0), QStringLiteral("a"));
    // Filling the list selects nothing, so there is no index and no text, not the first item.
    QCOMPARE(b->ItemIndex(), -1);
    QCOMPARE(b->Text(), QString());
    QCOMPARE(form.FindComponentAs<TOpenDialog>("d")->Filter(), QStringLiteral("Base de Datos|*.gdb"));
    // Asking for a component under the wrong type is an error like asking for a missing one, not a
    // null pointer. The eleven characters are "Component b"; the rest of the wording is left open.
    QCOMPARE(readError([&] { form.FindComponentAs<TEdit>("b"); }).left(11), QStringLiteral("Component b"));
    QCOMPARE(readError([&] { form.FindComponentAs<TEdit>("zz"); }), QStringLiteral("Component zz not found"));
    // The loading state has to end with the read and not stay on the components made by it.
    QVERIFY(!a->IsLoading());
}

void DfmTest::readerReadsEnumerationsAndAnyCase()
{
    // Property names are matched in any case, at the top level of a component as well as inside a
    // collection item; the enumeration identifiers here are in their declared spelling. Style also
    // occurs on two classes, each with its own enumeration.
    SmallForm form(nullptr,
                   "object F: TForm\n"
                   "  object v: TBevel\n"
                   "    SHAPE = bsRightLine\n"
                   "    style = bsRaised\n"
                   "  end\n"
                   "  object b: TComboBox\n"
                   "    Style = csSimple\n"
                   "  end\n"
                   "  object s: TStatusBar\n"
                   "    Panels = <\n"
                   "      item\n"
                   "        alignment = taRightJustify\n"
                   "      end\n"
                   "      item\n"
                   "        Alignment = taCenter\n"
                   "      end>\n"
                   "  end\n"
                   "  object d: TOpenDialog\n"
                   "    FILTER = 'Base de Datos|*.gdb'\n"
                   "    defaultext = 'gdb'\n"
                   "  end\n"
                   "end\n");
    auto* bevel = form.FindComponentAs<TBevel>("v");
    QCOMPARE(int(bevel->Shape()), int(TBevelShape::bsRightLine));
    QCOMPARE(int(bevel->Style()), int(TBevelStyle::bsRaised));
    QCOMPARE(int(form.FindComponentAs<TComboBox>("b")->Style()), int(TComboBoxStyle::csSimple));
    const auto& panels = form.FindComponentAs<TStatusBar>("s")->Panels();
    QCOMPARE(panels.size(), size_t(2));
    // The first item has its property name in lower case, the second in the usual spelling. Both
    // must arrive, each in its own panel.
    QCOMPARE(int(panels[0].alignment), int(TAlignment::taRightJustify));
    QCOMPARE(int(panels[1].alignment), int(TAlignment::taCenter));
    auto* dialog = form.FindComponentAs<TOpenDialog>("d");
    QCOMPARE(dialog->Filter(), QStringLiteral("Base de Datos|*.gdb"));
    QCOMPARE(dialog->DefaultExt(), QStringLiteral("gdb"));
}

// What the designer writes and the window does without: accepted, whatever its value.
void DfmTest::readerPassesOverUnusedProperties_data()
{
    // Each row is only the middle of a form description; the test puts the header and the closing
    // "end" around it.
    QTest::addColumn<QByteArray>("object");
    QTest::newRow("form") << QByteArray("  OldCreateOrder = False\n");
    // Both values are proper integers, so this row shows that the position is tolerated; there is
    // nothing on a dialog to compare it with.
    QTest::newRow("non-visual") << QByteArray("  object d: TOpenDialog\n    Left = 4\n    Top = 5\n  end\n");
}

void DfmTest::readerPassesOverUnusedProperties()
{
    QFETCH(QByteArray, object);
    const QString error = readError([&] { SmallForm form(nullptr, "object F: TForm\n" + object + "end\n"); });
    // An empty string means that no EReadError came, and otherwise the message is shown in the
    // test output.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

QTEST_MAIN(DfmTest)
#include "tst_dfm.moc"
