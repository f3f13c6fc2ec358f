/*
 * Translates the colours and fonts of form descriptions into Qt's. A colour is a number or a name
 * from the table, and negative values are looked up in the application's palette at each
 * conversion. TFont keeps the described values, and its setters here call OnChange only for a real
 * change; ToQFont then builds the Qt font, for some heights by searching for the pixel size with
 * the right line height. TextHeightOf gives the height that form scaling relies on and can be
 * replaced by a hook, which the pixel size search doesn't use.
 */
#include "Graphics.h"

#include "Sys.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QPalette>
#include <cmath>

namespace {

struct NamedColor {
    const char* name;
    TColor value;
};

const NamedColor namedColors[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clWindowText", clWindowText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clBtnHighlight", clBtnHighlight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clNone", clNone},
    {"clDefault", clDefault},
};

std::function<int(const QFont&)>& measureHook()
{
    // Being local, the hook is built on first use, so it can be set at any point of the program's
    // start.
    static std::function<int(const QFont&)> hook;
    return hook;
}

int realTextHeight(const QFont& font)
{
    return QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("0")).height();
}

// "MS Sans Serif" is a bitmap font of Windows that Linux doesn't have. It stands in as
// Liberation Sans (metric twin of Arial, the closest installed shape), else DejaVu Sans, at
// the pixel size whose line height comes nearest to the bitmap font's cell: 13 pixels for
// 8 points (character height 11), 16 for 10 points (13), 20 for 12 points (16), 24 for 14.
QString substituteFamily()
{
    // Chosen once, on the first call, which needs the QApplication to exist. The first installed
    // candidate in list order wins, and without any of them the application's own font family is
    // used.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* candidate : {"Liberation Sans", "DejaVu Sans", "Arial"})
            if (installed.contains(QLatin1String(candidate), Qt::CaseInsensitive))
                return QString::fromLatin1(candidate);
        return QApplication::font().family();
    }();
    return family;
}

int msSansSerifCell(int charHeight)
{
    switch (charHeight) {
    case 11: return 13;
    case 13: return 16;
    case 16: return 20;
    case 19: return 24;
    // Other heights are estimated: 20 gives 24, and 9 gives 10.8, rounded to 11.
    default: return int(std::lround(charHeight * 1.2));
    }
}

// The pixel size of family whose measured line height is nearest to cellHeight.
int pixelSizeForCell(const QFont& base, int cellHeight)
{
    static QHash<QString, int> cache;
    // The font's key covers family and style as well, since bold and plain text of one family may
    // need different sizes for the same cell.
    const QString key = base.key() + QLatin1Char('/') + QString::number(cellHeight);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    int best = qMax(1, cellHeight), bestDistance = 1 << 30;
    // Sizes from half to double the cell are measured, 6 to 26 pixels for a cell of 13.
    for (int px = qMax(1, cellHeight / 2); px <= cellHeight * 2; ++px) {
        QFont probe = base;
        probe.setPixelSize(px);
        const int distance = std::abs(realTextHeight(probe) - cellHeight);
        // On a tie the smaller size stays: if 11 pixels measure 12 and 12 pixels measure 14, a
        // cell of 13 gets 11.
        if (distance < bestDistance) {
            best = px;
            bestDistance = distance;
        }
    }
    cache.insert(key, best);
    return best;
}

}  // namespace

QColor ColorToQColor(TColor color)
{
    if (color < 0) {
        const QPalette palette = QApplication::palette();
        // The low byte of a negative value picks the palette role; one that isn't listed gets the
        // window colour.
        switch (quint32(color) & 0xFF) {
        case 0x05: return palette.color(QPalette::Base);
        case 0x06: return palette.color(QPalette::Shadow);
        case 0x08: return palette.color(QPalette::Text);
        case 0x0D: return palette.color(QPalette::Highlight);
        case 0x0E: return palette.color(QPalette::HighlightedText);
        case 0x0F: return palette.color(QPalette::Button);
        case 0x10: return palette.color(QPalette::Dark);
        case 0x11: return palette.color(QPalette::Disabled, QPalette::Text);
        case 0x12: return palette.color(QPalette::ButtonText);
        case 0x14: return palette.color(QPalette::Light);
        case 0x17: return palette.color(QPalette::ToolTipText);
        case 0x18: return palette.color(QPalette::ToolTipBase);
        default: return palette.color(QPalette::Window);
        }
    }
    // Red is in the lowest byte and blue in the third, the reverse of Qt's order: 0x00FF8000 is
    // red 0, green 128, blue 255.
    const quint32 bgr = quint32(color);
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

TColor ColorFromDfm(const DfmValue& value)
{
    if (value.kind == DfmValue::Kind::Integer)
        return TColor(value.integer);
    const QString name = value.toString();
    for (const NamedColor& c : namedColors)
        if (SameText(name, c.name))
            return c.value;
    // An unknown name stops the reading with an error instead of falling back on some colour.
    throw EReadError(QStringLiteral("Invalid property value %1").arg(name));
}

TFont::TFont() : name_(QStringLiteral("MS Sans Serif")), height_(-11) {}

void TFont::SetName(const QString& name)
{
    if (name != name_) {
        name_ = name;
        changed();
    }
}

void TFont::SetHeight(int height)
{
    if (height != height_) {
        height_ = height;
        changed();
    }
}

int TFont::Size() const
{
    // Points are reckoned at a fixed 96 dots per inch, whatever the screen has: a height of -11
    // gives 8.25, rounded to 8. A positive height comes out as a negative size.
    return int(std::lround(-height_ * 72.0 / 96.0));
}

void TFont::SetSize(int points)
{
    // 8 points give 10.67 and are stored as -11, 10 points as -13, 12 as -16 and 14 as -19, the
    // character heights that msSansSerifCell has exact cells for.
    SetHeight(-int(std::lround(points * 96.0 / 72.0)));
}

void TFont::SetStyle(TFontStyles style)
{
    if (style != style_) {
        style_ = style;
        changed();
    }
}

void TFont::SetColor(TColor color)
{
    if (color != color_) {
        color_ = color;
        changed();
    }
}

void TFont::Assign(const TFont& other)
{
    if (*this == other)
        return;
    // The fields are copied directly, not through the setters, so OnChange runs once and sees the
    // finished font.
    name_ = other.name_;
    height_ = other.height_;
    style_ = other.style_;
    color_ = other.color_;
    charset_ = other.charset_;
    changed();
}

bool TFont::operator==(const TFont& other) const
{
    return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ && color_ == other.color_ &&
           charset_ == other.charset_;
}

void TFont::changed()
{
    if (OnChange)
        OnChange();
}

bool TFont::ReadProperty(const QString& sub, const DfmValue& value)
{
    if (SameText(sub, "Name")) {
        SetName(value.toString());
    } else if (SameText(sub, "Height")) {
        SetHeight(int(value.toInteger()));
    } else if (SameText(sub, "Size")) {
        SetSize(int(value.toInteger()));
    } else if (SameText(sub, "Color")) {
        SetColor(ColorFromDfm(value));
    } else if (SameText(sub, "Charset")) {
        // Only the default character set is used; the text is Unicode on this side.
        if (value.kind == DfmValue::Kind::Integer)
            SetCharset(int(value.integer));
        else
            value.toString();
    } else if (SameText(sub, "Style")) {
        const TFontStyles style = value.setFlags(
            {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}});
        SetStyle(style);
    } else {
        // False leaves the font as it was and tells the caller that the name isn't one of the
        // font's.
        return false;
    }
    return true;
}

QFont TFont::ToQFont() const
{
    QFont font;
    font.setBold(style_ & fsBold);
    font.setItalic(style_ & fsItalic);
    font.setUnderline(style_ & fsUnderline);
    font.setStrikeOut(style_ & fsStrikeOut);
    const bool msSans = SameText(name_, "MS Sans Serif");
    font.setFamily(msSans ? substituteFamily() : name_);
    int cell = 0;
    // A positive height is the whole line cell, a negative one the character height. MS Sans Serif
    // at -11 becomes a cell of 13 to search for, while another family at -11 simply gets 11
    // pixels.
    if (height_ > 0)
        cell = height_;
    else if (msSans)
        cell = msSansSerifCell(-height_);
    // Family and style must be set by now, because the search measures copies of this font. A
    // height of 0 ends up as 1 pixel, as Qt accepts no size of 0.
    if (cell > 0)
        font.setPixelSize(pixelSizeForCell(font, cell));
    else
        font.setPixelSize(qMax(1, -height_));
    return font;
}

int TextHeightOf(const QFont& font)
{
    if (measureHook())
        return measureHook()(font);
    return realTextHeight(font);
}

void SetTextHeightMeasure(std::function<int(const QFont&)> measure)
{
    // Passing an empty function brings the real measurement back.
    measureHook() = std::move(measure);
}
