/*
 * Ties the form to its native window: reading properties, scaling, sizing, showing and closing.
 * Properties arrive one by one in the order of the description, and Loaded then brings them
 * together by scaling the content, setting the window flags and applying the client size, in that
 * order. Show runs OnShow and places the window on the first call only. Keys and focus are left to
 * the two helper members, which refer back to this form.
 */
#include "Forms.h"

#include "FormEventFilter.h"
#include "FormWindow.h"
#include "IconImages.h"
#include "ScreenCentre.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QScreen>
#include <cmath>

// Members are built in the order the class declares them. The focus engine needs the window and
// the input needs the focus engine, so that order must stay.
TForm::TForm(TComponent* owner)
    : TWinControl(owner), window_(new FormWindow(*this)), focus_(*this, *window_), input_(*this, focus_)
{
    SetWidget(window_);
    // The window hands its own events to the form.
    RemoveFormEventFilter(window_);
    SetColor(clBtnFace);
}

TForm::~TForm()
{
    // The application and the focus engine let go of the form before any control is destroyed.
    // There may be no application object left by now, hence the test.
    if (TApplication* application = TApplication::existing())
        application->forgetForm(this);
    focus_.Forget();
    // The controls go first, then the non-visual components, the last declared first.
    DestroyComponentsIf([](TComponent* c) { return dynamic_cast<TControl*>(c) != nullptr; });
    DestroyComponents();
}

void TForm::SetCaption(const QString& caption)
{
    caption_ = caption;
    window_->setWindowTitle(caption);
}

void TForm::SetClientSize(int width, int height)
{
    clientWidth_ = width;
    clientHeight_ = height;
    SetBounds(Left(), Top(), width, height);
    // A fixed size keeps the user from resizing the window; with the other styles the size is only
    // a starting point.
    if (borderStyle_ == TFormBorderStyle::bsSingle || borderStyle_ == TFormBorderStyle::bsDialog)
        window_->setFixedSize(width, height);
    else
        window_->resize(width, height);
    AlignControls(width, height);
}

void TForm::ApplyBounds()
{
    // The window's place is decided when it is shown; only its client size counts here.
}

void TForm::ApplyColor()
{
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, ColorToQColor(Color()));
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
}

void TForm::applyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle_ == TFormBorderStyle::bsSingle || borderStyle_ == TFormBorderStyle::bsDialog ||
        borderStyle_ == TFormBorderStyle::bsNone) {
        // This hint switches off Qt's default decorations, so the title and each button have to be
        // asked for one by one. The border icons therefore count only for bsSingle and bsDialog.
        flags |= Qt::CustomizeWindowHint;
        if (borderStyle_ == TFormBorderStyle::bsNone) {
            flags |= Qt::FramelessWindowHint;
        } else {
            flags |= Qt::WindowTitleHint;
            if (borderIcons_ & biSystemMenu)
                flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (borderIcons_ & biMinimize)
                flags |= Qt::WindowMinimizeButtonHint;
            if (borderIcons_ & biMaximize)
                flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    // Qt hides a visible window when its flags are set, so this belongs before Show.
    window_->setWindowFlags(flags);
}

void TForm::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (SameText(name, "Caption")) {
        SetCaption(value.toString());
    } else if (SameText(name, "ClientWidth")) {
        // Width and height come separately, so the other one may still be 0 here; Loaded applies
        // the final pair.
        SetClientSize(int(value.toInteger()), clientHeight_);
    } else if (SameText(name, "ClientHeight")) {
        SetClientSize(clientWidth_, int(value.toInteger()));
    } else if (SameText(name, "Width")) {
        // The outer width is only a stand-by for a missing client width: after ClientWidth 400, a
        // Width of 408 is ignored, while a ClientWidth that comes later replaces it.
        if (clientWidth_ == 0)
            SetClientSize(int(value.toInteger()), clientHeight_);
    } else if (SameText(name, "Height")) {
        if (clientHeight_ == 0)
            SetClientSize(clientWidth_, int(value.toInteger()));
    } else if (SameText(name, "Left") || SameText(name, "Top")) {
        TControl::ReadProperty(name, value, reader);
    } else if (SameText(name, "BorderStyle")) {
        borderStyle_ = value.toEnum<TFormBorderStyle>(
            {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
        // The size is applied again because the border style decides whether it is fixed.
        SetClientSize(clientWidth_, clientHeight_);
    } else if (SameText(name, "BorderIcons")) {
        borderIcons_ = value.setFlags({{"biSystemMenu", biSystemMenu},
                                       {"biMinimize", biMinimize},
                                       {"biMaximize", biMaximize},
                                       {"biHelp", biHelp}});
    } else if (SameText(name, "Position")) {
        position_ = value.toEnum<TPosition>(
            {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter"});
    } else if (SameText(name, "KeyPreview")) {
        keyPreview_ = value.toBool();
    } else if (SameText(name, "OnShow")) {
        OnShow = reader.NotifyEvent(value.toString());
    } else if (SameText(name, "OnKeyDown")) {
        OnKeyDown = reader.KeyEvent(value.toString());
    } else if (SameText(name, "Icon.Data")) {
        // Every image is offered, so the window manager can pick the size it shows.
        QIcon icon;
        for (const QImage& image : ReadIconImages(value.binary()))
            icon.addPixmap(QPixmap::fromImage(image));
        window_->setWindowIcon(icon);
    } else if (SameText(name, "PixelsPerInch")) {
        pixelsPerInch_ = int(value.toInteger());
    } else if (SameText(name, "TextHeight")) {
        textHeight_ = int(value.toInteger());
    } else if (SameText(name, "Scaled")) {
        scaled_ = value.toBool();
    } else {
        TWinControl::ReadProperty(name, value, reader);
    }
}

void TForm::Loaded()
{
    TWinControl::Loaded();
    // Scaling needs the font and sizes complete, and it changes the client size that is applied
    // below.
    if (scaled_)
        scaleToScreen();
    applyWindowFlags();
    SetClientSize(clientWidth_, clientHeight_);
}

void TForm::scaleToScreen()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The font is first brought to the screen's resolution: a height of -12 described at 96
        // dots per inch becomes -18 at 144.
        const int dpi = int(std::lround(screen->logicalDotsPerInch()));
        if (dpi > 0 && dpi != pixelsPerInch_)
            Font()->SetHeight(MulDiv(Font()->Height(), dpi, pixelsPerInch_));
    }
    const int measured = TextHeightOf(Font()->ToQFont());
    // A described text height of 0 or less turns the layout scaling off, which also avoids a
    // division by zero.
    if (measured == textHeight_ || textHeight_ <= 0)
        return;
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->ScaleBy(measured, textHeight_);
    // The layout follows the measured text height, not the ratio of resolutions: described 13 and
    // measured 16, a client width of 390 becomes 480.
    clientWidth_ = MulDiv(clientWidth_, measured, textHeight_);
    clientHeight_ = MulDiv(clientHeight_, measured, textHeight_);
    textHeight_ = measured;
}

void TForm::PublishMethods(TMethodTable&) {}

void TForm::PostNextControlRequest(bool previous)
{
    window_->PostNextControlRequest(previous);
}

void TForm::HandleActivation()
{
    // Activation moves no focus before the first Show or after Close has hidden the window.
    if (shown_)
        focus_.Restore(Qt::ActiveWindowFocusReason);
}

void TForm::Show()
{
    if (!shownOnce_) {
        // Set before the handler runs, so an OnShow that calls Show itself isn't entered again.
        shownOnce_ = true;
        try {
            if (OnShow)
                OnShow(this);
        } catch (...) {
            Application->HandleException(this);
        }
        // Placing comes after OnShow, so a size set by the handler is already in force when the
        // window is centred.
        if (position_ == TPosition::poScreenCenter || position_ == TPosition::poDesktopCenter)
            CentreOnScreen(window_);
        else
            window_->move(Left(), Top());
    }
    // Must be set before the window is activated, because HandleActivation does nothing while it
    // is false.
    shown_ = true;
    window_->show();
    window_->activateWindow();
    focus_.Restore(Qt::OtherFocusReason);
}

void TForm::Close()
{
    TApplication* application = TApplication::existing();
    // The main form asks the application to end and stays visible. Any other form is hidden and
    // can be shown again, without a second OnShow.
    if (application && application->MainForm() == this) {
        application->Terminate();
        return;
    }
    shown_ = false;
    window_->hide();
}
