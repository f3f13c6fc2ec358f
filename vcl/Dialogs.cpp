#include "Dialogs.h"

#include "Application.h"
#include "FrameExtents.h"
#include "ScreenCentre.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

TMessageBoxHandler& messageBoxHandler()
{
    static TMessageBoxHandler handler;
    return handler;
}

TOpenDialogHandler& openDialogHandler()
{
    static TOpenDialogHandler handler;
    return handler;
}

int boxesShown = 0;

// The platform's message box with the classic look: a plain OK button, a caption that the
// window manager shows whole, centred on the screen by the size it finally has.
class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& caption, const QString& text) : QMessageBox(icon, caption, text, Ok)
    {
        setWindowModality(Qt::ApplicationModal);
        // The style would put its own icon on the button.
        button(Ok)->setIcon(QIcon());
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // The box takes its size here, just before it is mapped.
        QMessageBox::showEvent(event);
        if (widenForCaption()) {
            QEvent relayout(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(this, &relayout);
        }
        CentreOnScreen(this);
    }

private:
    // A caption bar holds the caption in a bold font beside the window icon and the buttons of
    // the window manager, each about as wide as the bar is high. The box sizes itself from its
    // layout whenever that changes, so the width asked for goes to the row of buttons.
    bool widenForCaption()
    {
        const QMargins frame = FrameExtents(this);
        auto* buttons = findChild<QDialogButtonBox*>();
        if (frame.top() <= 0 || !buttons || !layout())
            return false;
        QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        font.setBold(true);
        const int outer = QFontMetrics(font).horizontalAdvance(windowTitle()) + CaptionBarItems * frame.top();
        const int wanted = outer - frame.left() - frame.right();
        if (width() >= wanted)
            return false;
        const QMargins margins = layout()->contentsMargins();
        buttons->setMinimumWidth(wanted - margins.left() - margins.right());
        return true;
    }

    static constexpr int CaptionBarItems = 4;
};

void showRealMessageBox(const TMessageBoxRequest& request)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if (request.icon == TMsgIcon::Error || request.icon == TMsgIcon::Stop)
        icon = QMessageBox::Critical;
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QPointer<QWidget> below = QApplication::activeWindow();
    MessageBox box(icon, request.caption, text);
    box.exec();
    // The keyboard goes back to the window below; without a window manager nothing else does.
    if (below && below->isVisible())
        below->activateWindow();
}

// "Base de Datos|*.gdb" → "Base de Datos (*.gdb)", one entry per pair.
QStringList qtFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns));
    }
    return out;
}

std::optional<QString> runRealOpenDialog(const TOpenDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.initialDir);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = qtFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    // Qt takes the bare suffix; the description may write it as a pattern ("*.gdb").
    QString suffix = request.defaultExt;
    if (suffix.startsWith(QLatin1String("*.")))
        suffix.remove(0, 2);
    dialog.setDefaultSuffix(suffix);
    dialog.setSizeGripEnabled(request.enableSizing);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

}  // namespace

void SetMessageBoxHandler(TMessageBoxHandler handler)
{
    messageBoxHandler() = std::move(handler);
}

void ShowMessageBox(const TMessageBoxRequest& request)
{
    ++boxesShown;
    if (messageBoxHandler())
        messageBoxHandler()(request);
    else
        showRealMessageBox(request);
}

int MessageBoxesShown()
{
    return boxesShown;
}

void ShowMessage(const QString& text)
{
    ShowMessageBox({Application->Title(), text, TMsgIcon::None});
}

void SetOpenDialogHandler(TOpenDialogHandler handler)
{
    openDialogHandler() = std::move(handler);
}

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

bool TOpenDialog::Execute()
{
    const TOpenDialogRequest request{filter_, defaultExt_, filterIndex_,  fileName_,
                                     title_,  initialDir_, hideReadOnly_, enableSizing_};
    std::optional<QString> chosen;
    try {
        chosen = openDialogHandler() ? openDialogHandler()(request) : runRealOpenDialog(request);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // A dialog that fails counts as cancelled.
        return false;
    }
    if (!chosen)
        return false;
    fileName_ = *chosen;
    return true;
}

void TOpenDialog::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (SameText(name, "Filter")) {
        filter_ = value.toString();
    } else if (SameText(name, "DefaultExt")) {
        defaultExt_ = value.toString();
    } else if (SameText(name, "FilterIndex")) {
        filterIndex_ = int(value.toInteger());
    } else if (SameText(name, "FileName")) {
        fileName_ = value.toString();
    } else if (SameText(name, "Title")) {
        title_ = value.toString();
    } else if (SameText(name, "InitialDir")) {
        initialDir_ = value.toString();
    } else if (SameText(name, "Options")) {
        hideReadOnly_ = enableSizing_ = false;
        for (const QString& option : value.setItems()) {
            if (option == QLatin1String("ofHideReadOnly"))
                hideReadOnly_ = true;
            else if (option == QLatin1String("ofEnableSizing"))
                enableSizing_ = true;
        }
    } else {
        TComponent::ReadProperty(name, value, reader);
    }
}
