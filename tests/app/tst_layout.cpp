// The real window as its description builds it: every visible control, the window's own
// settings, the scaling to a larger screen font and the status bar.
#include "WindowFixture.h"

#include "widgets/GlyphButton.h"
#include "widgets/StatusBarWidget.h"

#include <QSizeGrip>

#include <set>
#include <utility>

namespace {

// How a control's font is declared: the window's, the labels' or the instruction list's.
enum class FontKind { None, Window, Label, List };

// Holds the font values a kind should give. A negative height counts character pixels without
// internal leading, so -11 is about 8 points at 96 dots per inch and -13 about 10.
struct ExpectedFont {
    int height;
    bool bold;
    TColor color;
};

// Window falls to the default branch. None would land there too, but controls() skips its font
// checks for that kind, so the result is not used for it.
ExpectedFont expectedFont(FontKind kind)
{
    switch (kind) {
    case FontKind::Label: return {-11, true, clNavy};
    case FontKind::List: return {-13, true, clNavy};
    default: return {-11, false, clWindowText};
    }
}

// The order counts: the lists are compared entry by entry, and controlSettings() requires
// edtipofiscal to be unsorted, so its items stay in the order they were given. This list and the
// next must be defined above Controls, which copies them while file-scope objects are initialised
// from top to bottom.
const QStringList FiscalTypes = {"01", "02", "03", "04", "11", "12", "13", "14", "15"};
// Blank lines are items of their own, and the trailing space after "Tipo Fiscal." is part of the
// comparison.
const QStringList InstructionLines = {
    QStringLiteral("Tarvix Brekso. Cambiar Secuencia Actual NCF."),
    QString(),
    QStringLiteral("1- Buscar la base de datos que vamos a usar."),
    QString(),
    QStringLiteral("2- Escogemos el Tipo Fiscal. "),
    QString(),
    QStringLiteral("3- Ingresamos el N\u00famero Actual del Tipo Fiscal seleccionado."),
    QString(),
    QStringLiteral("4- Le Damos un clic en OK."),
};

// The text a control shows, or its items, as the toolkit reports them.
QStringList textsOf(TComponent* component)
{
    if (auto* label = dynamic_cast<TLabel*>(component))
        return {label->Caption()};
    if (auto* button = dynamic_cast<TBitBtn*>(component))
        return {button->Caption()};
    if (auto* edit = dynamic_cast<TEdit*>(component))
        return {edit->Text()};
    if (auto* combo = dynamic_cast<TComboBox*>(component))
        return combo->Items()->ToStringList();
    if (auto* list = dynamic_cast<TListBox*>(component))
        return list->Items()->ToStringList();
    if (auto* bar = dynamic_cast<TStatusBar*>(component)) {
        QStringList panels;
        // Gives one entry per panel, even for a panel without text, so bar1 yields a list holding
        // one empty string and not an empty list.
        for (const TStatusPanel& panel : bar->Panels())
            panels << panel.text;
        return panels;
    }
    // Reached by controls that carry no text, such as the bevels; it matches the {} in their rows.
    return {};
}

// Every visible control: name, class, bounds at the design resolution, texts or items, tab order
// (-1: drawn on the window, never focused), tab stop, font.
struct ControlRow {
    const char* name;
    const char* className;
    QRect bounds;
    // {} means no entries, as for a bevel or an unfilled combo box; {QString()} means one entry
    // that is empty, as for a blank edit. QCOMPARE tells the two apart.
    QStringList texts;
    int tabOrder;
    bool tabStop;
    FontKind font;
};
// Drives both controls() and scaledByTheScreenFont(). Each name must be the component's own,
// because FindComponent() looks it up. The tab orders run from 0 to 7 without a gap: bar1 holds
// place 4 although it is no tab stop, and eddatos holds place 6 although its width is 0.
const ControlRow Controls[] = {
    {"Bevel2", "TBevel", {7, 196, 460, 124}, {}, -1, false, FontKind::None},
    {"Bevel1", "TBevel", {8, 336, 458, 50}, {}, -1, false, FontKind::None},
    {"Label3", "TLabel", {18, 212, 100, 13}, {"BASE DE DATOS"}, -1, false, FontKind::Label},
    {"Label1", "TLabel", {18, 248, 76, 13}, {"TIPO FISCAL"}, -1, false, FontKind::Label},
    {"Label5", "TLabel", {18, 288, 107, 13}, {"NUMERO ACTUAL"}, -1, false, FontKind::Label},
    {"btok", "TBitBtn", {25, 346, 121, 34}, {"OK"}, 2, true, FontKind::Window},
    {"btcancelar", "TBitBtn", {318, 346, 121, 34}, {"&Cancelar"}, 3, true, FontKind::Window},
    {"bar1", "TStatusBar", {0, 402, 472, 19}, {QString()}, 4, false, FontKind::None},
    {"cbodatos", "TComboBox", {131, 208, 297, 21}, {}, 1, true, FontKind::Window},
    {"ednumeroactual", "TEdit", {131, 284, 153, 21}, {QString()}, 0, true, FontKind::Window},
    {"edtipofiscal", "TComboBox", {132, 246, 61, 21}, FiscalTypes, 5, true, FontKind::Window},
    {"eddatos", "TEdit", {233, 360, 0, 21}, {QString()}, 6, true, FontKind::Window},
    {"ListBox1", "TListBox", {8, 7, 459, 178}, InstructionLines, 7, true, FontKind::List},
};

// Multiplies in floating point and rounds to the nearest pixel, where integer division would cut
// the fraction: 472 gives 580.9 and so 581, 421 gives 518.2 and so 518.
int scaledBy16(int value)
{
    return int(std::lround(value * 16.0 / 13.0));
}

}  // namespace

// Makes FontKind known to Qt's meta-type system, through which addColumn() and QFETCH pass it. The
// macro specialises a Qt template, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FontKind)

class WindowLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowFixture::initEnvironment(); }
    // Runs after each test function and data row. The measure set by scaledByTheScreenFont()
    // outlives its window, and a failed check returns from the test at once, so resetting it here
    // keeps later tests at the design size.
    void cleanup() { SetTextHeightMeasure(nullptr); }

    void controls_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("tabOrder");  // -1: drawn on the window, never focused
        QTest::addColumn<bool>("tabStop");
        QTest::addColumn<FontKind>("font");

        // The control's name becomes the row's data tag, which controls() reads back to find the
        // component.
        for (const ControlRow& c : Controls)
            QTest::newRow(c.name) << QString::fromLatin1(c.className) << c.bounds << c.texts << c.tabOrder << c.tabStop
                                  << c.font;
    }

    // Runs once per row of Controls, each time on a new window, so nothing done to one control can
    // affect the next row.
    void controls()
    {
        QFETCH(QString, className);
        QFETCH(QRect, bounds);
        QFETCH(QStringList, texts);
        QFETCH(int, tabOrder);
        QFETCH(bool, tabStop);
        QFETCH(FontKind, font);

        auto window = WindowFixture::create();
        TComponent* component = window->FindComponent(QString::fromLatin1(QTest::currentDataTag()));
        // QVERIFY returns from the test on failure, so the dereferences that follow are reached
        // only with a component that was found.
        QVERIFY(component);
        QCOMPARE(ClassNameOf(*component), className);
        auto* control = dynamic_cast<TControl*>(component);
        QVERIFY(control);
        QCOMPARE(control->Parent(), window.get());
        if (auto* label = dynamic_cast<TLabel*>(control)) {
            // Sized to its text in the font standing in for "MS Sans Serif": the stored width
            // is the Windows font's, so only its neighbourhood is required.
            QCOMPARE(QPoint(label->Left(), label->Top()), bounds.topLeft());
            QCOMPARE(label->Height(), bounds.height());
            const QFontMetrics metrics(label->Widget()->font());
            QCOMPARE(label->Width(), metrics.size(Qt::TextSingleLine, label->Caption()).width());
            // The band runs from 80 to 110 percent of the stored width, in whole pixels: 80 to 110
            // for Label3, stored as 100, and 60 to 83 for Label1, stored as 76.
            QVERIFY2(label->Width() >= bounds.width() * 8 / 10 && label->Width() <= bounds.width() * 11 / 10,
                     qPrintable(QString::number(label->Width())));
        } else {
            QCOMPARE(QRect(control->Left(), control->Top(), control->Width(), control->Height()), bounds);
        }
        // Compares the toolkit's bounds with those of the Qt widget behind them, so a position
        // recorded but not passed on to the widget is noticed.
        QCOMPARE(control->Widget()->geometry(),
                 QRect(control->Left(), control->Top(), control->Width(), control->Height()));
        QVERIFY(control->Visible());
        QVERIFY(control->Enabled());
        QCOMPARE(textsOf(component), texts);

        auto* windowed = dynamic_cast<TWinControl*>(control);
        // Labels and bevels are not windowed controls, so the cast gives null and -1 stands for
        // their tab order; their tab stop is not compared.
        QCOMPARE(windowed ? windowed->TabOrder() : -1, tabOrder);
        if (windowed)
            QCOMPARE(windowed->TabStop(), tabStop);

        if (font != FontKind::None) {
            const ExpectedFont expected = expectedFont(font);
            QCOMPARE(control->Font()->Name(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(control->Font()->Height(), expected.height);
            QCOMPARE(bool(control->Font()->Style() & fsBold), expected.bold);
            // With the bold bit masked out nothing may remain, so italic, underline or strikeout
            // fails the row.
            QCOMPARE(control->Font()->Style() & ~TFontStyles(fsBold), TFontStyles(0));
            QCOMPARE(control->Font()->Color(), expected.color);
            QCOMPARE(control->Font()->Charset(), DEFAULT_CHARSET);
            // Only Window rows take the font from their parent; Label and List rows must hold one
            // of their own, which decides how they react to scaling.
            QCOMPARE(control->ParentFont(), font == FontKind::Window);
            QCOMPARE(control->Widget()->palette().color(QPalette::WindowText), ColorToQColor(expected.color));
        }
    }

    void controlSettings()
    {
        auto window = WindowFixture::create();
        QCOMPARE(window->cbodatos->Style(), TComboBoxStyle::csDropDownList);
        QVERIFY(window->cbodatos->Sorted());
        QCOMPARE(window->cbodatos->ItemIndex(), -1);
        QCOMPARE(window->edtipofiscal->Style(), TComboBoxStyle::csDropDownList);
        QVERIFY(!window->edtipofiscal->Sorted());
        QCOMPARE(window->edtipofiscal->ItemIndex(), -1);
        for (TComboBox* box : {window->cbodatos, window->edtipofiscal}) {
            QCOMPARE(box->ItemHeight(), 13);
            QCOMPARE(box->DropDownCount(), 8);
        }
        QCOMPARE(window->ListBox1->ItemHeight(), 16);
        QCOMPARE(window->ListBox1->ItemIndex(), -1);
        QVERIFY(window->eddatos->ReadOnly());
        QVERIFY(!window->ednumeroactual->ReadOnly());
        QCOMPARE(window->ednumeroactual->MaxLength(), 0);
        QVERIFY(window->btcancelar->Cancel());
        QVERIFY(!window->btok->Cancel());
        QVERIFY(!window->btok->Default() && !window->btcancelar->Default());
        QCOMPARE(window->btok->ModalResult(), 0);
        QCOMPARE(window->btcancelar->ModalResult(), 0);
        // The ampersand in the caption "&Cancelar" marks C as the access key and is left out of
        // the text shown.
        QCOMPARE(window->btcancelar->AccessKey(), QChar('C'));
        QCOMPARE(window->btcancelar->Button()->DisplayCaption(), QStringLiteral("Cancelar"));
        for (TBitBtn* button : {window->btok, window->btcancelar}) {
            QCOMPARE(button->NumGlyphs(), 2);
            // Two glyphs share one bitmap side by side, each 18 by 18, which makes it 36 wide.
            QCOMPARE(button->Glyph().size(), QSize(36, 18));
            // Row 17 is the last of 18, so this is the bottom-left pixel, the one that sets the
            // transparent colour of a button glyph in the VCL.
            QCOMPARE(button->Glyph().pixelColor(0, 17), QColor(128, 128, 0));
        }
        // These checks require only that a handler is assigned; none of them is called here.
        QVERIFY(window->btok->OnClick);
        QVERIFY(window->btcancelar->OnClick);
        QVERIFY(window->cbodatos->OnExit);
        QVERIFY(window->edtipofiscal->OnExit);
        QVERIFY(window->eddatos->OnDblClick);
        QVERIFY(window->OnShow);
        QVERIFY(window->OnKeyDown);
    }

    void windowSettings()
    {
        auto window = WindowFixture::create();
        QWidget* widget = window->Widget();
        QCOMPARE(window->Caption(), QStringLiteral("Tarvix Brekso - Cambiar Secuencia actual NCF"));
        QCOMPARE(widget->windowTitle(), window->Caption());
        QCOMPARE(window->ClientWidth(), 472);
        QCOMPARE(window->ClientHeight(), 421);
        QCOMPARE(widget->size(), QSize(472, 421));
        // Single fixed border: the operator cannot resize it.
        QCOMPARE(widget->minimumSize(), QSize(472, 421));
        // Minimum and maximum equal to the current size are what fixes the window in Qt.
        QCOMPARE(widget->maximumSize(), QSize(472, 421));
        // A caption with the system menu and the close box, nothing more.
        const Qt::WindowFlags flags = widget->windowFlags();
        // Compares the whole type field, because Qt::Dialog and other types contain the Qt::Window
        // bit and would pass a plain bit test.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        QVERIFY(!(flags & Qt::FramelessWindowHint));
        QCOMPARE(window->Color(), clBtnFace);
        QCOMPARE(widget->palette().color(QPalette::Window), ColorToQColor(clBtnFace));
        QVERIFY(window->KeyPreview());
        QCOMPARE(window->Font()->Name(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(window->Font()->Height(), -11);
        QCOMPARE(window->Font()->Style(), TFontStyles(0));
        QCOMPARE(window->Font()->Color(), clWindowText);
        // Every size of the icon is offered to the window manager, the 256-pixel one too.
        std::set<std::pair<int, int>> iconSizes;
        for (const QSize& size : widget->windowIcon().availableSizes())
            iconSizes.insert({size.width(), size.height()});
        QVERIFY(iconSizes == (std::set<std::pair<int, int>>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {256, 256}}));
        // Equals the number of rows in Controls, each checked to have the window as its parent. A
        // control added to the window therefore fails here until it gets a row and this number is
        // raised.
        QCOMPARE(window->ControlCount(), 13);
    }

    void scaledByTheScreenFont()
    {
        // Must come before create(), because the window is already expected at its new size when
        // it is returned. The answer 16 replaces the design text height of 13, hence the factor
        // 16/13.
        SetTextHeightMeasure([](const QFont&) { return 16; });
        auto window = WindowFixture::create();
        QCOMPARE(window->ClientWidth(), 581);
        QCOMPARE(window->ClientHeight(), 518);
        QCOMPARE(window->Widget()->size(), QSize(581, 518));
        for (const ControlRow& row : Controls) {
            auto* control = dynamic_cast<TControl*>(window->FindComponent(QString::fromLatin1(row.name)));
            QVERIFY(control);
            const QRect& r = row.bounds;
            const int left = scaledBy16(r.left()), top = scaledBy16(r.top());
            // Scales both edges and subtracts, so that neighbouring controls still meet after
            // rounding. Bevel1 shows the difference in height: 336 becomes 414 and 386 becomes
            // 475, giving 61, while 50 scaled alone would give 62. Adding the width avoids
            // QRect::right(), which is one pixel less.
            int width = scaledBy16(r.left() + r.width()) - left;
            // Replaced below for edits and combo boxes. Their design height of 21 is 13 plus 8, so
            // they become 24, whereas scaling the edges of edtipofiscal would give 329 - 303 = 26.
            int height = scaledBy16(r.top() + r.height()) - top;
            // One-line boxes keep the height their font gives them: the text and 8 pixels.
            if (dynamic_cast<TEdit*>(control) || dynamic_cast<TComboBox*>(control))
                height = 16 + 8;
            // The status bar stays along the bottom edge, full width.
            if (dynamic_cast<TStatusBar*>(control))
                QCOMPARE(control->Top() + control->Height(), 518);
            // Labels leave the loop here, since their width follows the text and not the scaled
            // bounds.
            if (dynamic_cast<TLabel*>(control)) {
                // Sized to their text, in a font scaled from 8 to 10 points.
                QCOMPARE(QPoint(control->Left(), control->Top()), QPoint(left, top));
                QCOMPARE(control->Font()->Size(), 10);
                continue;
            }
            QCOMPARE(QRect(control->Left(), control->Top(), control->Width(), control->Height()),
                     QRect(left, top, width, height));
        }
        // ListBox1 has its own font, which is scaled: 12.3 points, rounded to 12. btok takes its
        // font from the window and so keeps -11.
        QCOMPARE(window->ListBox1->Font()->Size(), 12);  // 10 points by 16/13
        QCOMPARE(window->btok->Font()->Height(), -11);   // the window font itself is not rescaled
    }

    void statusBarHasOneEmptyPanel()
    {
        auto window = WindowFixture::create();
        TStatusBar* bar = window->bar1;
        QCOMPARE(bar->Panels().size(), size_t(1));
        QCOMPARE(bar->Panels()[0].alignment, TAlignment::taCenter);
        QCOMPARE(bar->Panels()[0].width, 50);
        QVERIFY(bar->Panels()[0].text.isEmpty());
        QVERIFY(!bar->SimplePanel());
        QVERIFY(!bar->SizeGrip());
        auto* widget = qobject_cast<StatusBarWidget*>(bar->Widget());
        QVERIFY(widget);
        QCOMPARE(widget->PanelCount(), 1);
        QCOMPARE(widget->PanelRect(0).left(), 0);
        // The only panel fills the bar whatever its stored width of 50. QRect::right() is the last
        // pixel inside, hence the minus one.
        QCOMPARE(widget->PanelRect(0).right(), widget->width() - 1);
        QVERIFY(widget->findChildren<QSizeGrip*>().isEmpty());
        // findChildren() searches the whole tree, so a grip placed anywhere else in the window is
        // found as well.
        QVERIFY(window->Widget()->findChildren<QSizeGrip*>().isEmpty());
    }
};

// Supplies main(), which creates the application object and runs the private slots. The moc file
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(WindowLayout)
#include "tst_layout.moc"
