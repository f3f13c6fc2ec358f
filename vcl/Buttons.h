#pragma once
// The bitmap button: a caption with an access key and a two-image glyph.
#include "Controls.h"

#include <QImage>

class GlyphButton;

class TBitBtn : public TWinControl {
public:
    explicit TBitBtn(TComponent* owner);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // The access key of the caption ('&C' → 'C'), or a null QChar.
    QChar AccessKey() const override;
    // The glyph as stored: the BMP file behind a 4-byte little-endian size.
    void SetGlyphData(const QByteArray& data);
    QImage Glyph() const { return glyph_; }
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int count);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool cancel) { cancel_ = cancel; }
    bool Default() const { return default_; }
    void SetDefault(bool isDefault) { default_ = isDefault; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    void Click() override;
    bool ClicksOnEnter() const override { return true; }
    bool IsCancelButton() const override { return cancel_; }

    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override;

    GlyphButton* Button() const { return button_; }

private:
    void applyGlyph();

    GlyphButton* button_;
    QString caption_;
    QImage glyph_;
    int numGlyphs_ = 1;
    bool cancel_ = false;
    bool default_ = false;
    int modalResult_ = 0;
};
