#pragma once
// Message boxes and the open-file dialog, each behind one seam that tests can answer.
#include "Classes.h"

#include <QString>
#include <functional>
#include <optional>

enum class TMsgIcon { None, Error, Stop };

struct TMessageBoxRequest {
    QString caption;
    QString text;
    TMsgIcon icon = TMsgIcon::None;
};

using TMessageBoxHandler = std::function<void(const TMessageBoxRequest&)>;
// Empty restores the real box: modal, one OK button, centred on the screen.
void SetMessageBoxHandler(TMessageBoxHandler handler);
void ShowMessageBox(const TMessageBoxRequest& request);
// How many boxes were shown so far, by either side of the seam.
int MessageBoxesShown();

// The operator message: captioned with the application title, no icon, OK.
void ShowMessage(const QString& text);

struct TOpenDialogRequest {
    QString filter;
    QString defaultExt;
    int filterIndex = 1;
    QString fileName;
    QString title;
    QString initialDir;
    bool hideReadOnly = false;
    bool enableSizing = false;
};

// The chosen file's full path, or nothing when the operator cancelled.
using TOpenDialogHandler = std::function<std::optional<QString>(const TOpenDialogRequest&)>;
// Empty restores the real dialog.
void SetOpenDialogHandler(TOpenDialogHandler handler);

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner);

    bool Execute();
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    QString Filter() const { return filter_; }
    void SetFilter(const QString& filter) { filter_ = filter; }
    QString DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const QString& ext) { defaultExt_ = ext; }
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index) { filterIndex_ = index; }
    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    QString InitialDir() const { return initialDir_; }
    void SetInitialDir(const QString& dir) { initialDir_ = dir; }
    bool HideReadOnly() const { return hideReadOnly_; }
    bool EnableSizing() const { return enableSizing_; }

    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override;

private:
    QString fileName_, filter_, defaultExt_, title_, initialDir_;
    int filterIndex_ = 1;
    bool hideReadOnly_ = false;
    bool enableSizing_ = false;
};
