#pragma once
// Colours and fonts as the form description states them.
#include "Dfm.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>

// 0x00BBGGRR for plain colours; 0x800000nn names the system colour nn.
using TColor = qint32;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080, clNavy = 0x800000,
                 clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF,
                 clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                 clWhite = 0xFFFFFF;
constexpr TColor clScrollBar = TColor(0x80000000), clBackground = TColor(0x80000001), clWindow = TColor(0x80000005),
                 clWindowFrame = TColor(0x80000006), clWindowText = TColor(0x80000008),
                 clHighlight = TColor(0x8000000D), clHighlightText = TColor(0x8000000E), clBtnFace = TColor(0x8000000F),
                 clBtnShadow = TColor(0x80000010), clGrayText = TColor(0x80000011), clBtnText = TColor(0x80000012),
                 clBtnHighlight = TColor(0x80000014), clInfoText = TColor(0x80000017), clInfoBk = TColor(0x80000018);
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

QColor ColorToQColor(TColor color);
// A colour value of the description: an identifier (clNavy) or a number.
TColor ColorFromDfm(const DfmValue& value);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
constexpr int DEFAULT_CHARSET = 1;

class TFont {
public:
    // The platform default: "MS Sans Serif", 8 points.
    TFont();

    QString Name() const { return name_; }
    void SetName(const QString& name);
    // Negative: character height in pixels; positive: cell height.
    int Height() const { return height_; }
    void SetHeight(int height);
    // Points at the design resolution (96 pixels per inch), rounded.
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    int Charset() const { return charset_; }
    void SetCharset(int charset) { charset_ = charset; }

    void Assign(const TFont& other);
    bool operator==(const TFont& other) const;
    bool operator!=(const TFont& other) const { return !(*this == other); }

    // One "Font.X" property of the description (sub is "Name", "Height", ...); false when unknown.
    bool ReadProperty(const QString& sub, const DfmValue& value);

    // The screen font that stands in for this one.
    QFont ToQFont() const;

    std::function<void()> OnChange;

private:
    void changed();

    QString name_;
    int height_;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    int charset_ = DEFAULT_CHARSET;
};

// The height of the text "0" in a font, the measure the window's scaling rests on.
int TextHeightOf(const QFont& font);
// Tests may replace the measure (empty restores the real one).
void SetTextHeightMeasure(std::function<int(const QFont&)> measure);
