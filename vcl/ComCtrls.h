/*
 * Declares a bottom-aligned control that keeps its panel list beside the Qt widget showing it and
 * stays out of click focus.
 */
#pragma once
// The status bar along the bottom of the window.
#include "Controls.h"

#include <vector>

class StatusBarWidget;

// ReadProperty lists these names in the same order, so change both together.
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TStatusPanel {
    TAlignment alignment = TAlignment::taLeftJustify;
    int width = 50;
    QString text;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* owner);

    const std::vector<TStatusPanel>& Panels() const { return panels_; }
    bool SimplePanel() const { return simplePanel_; }
    bool SizeGrip() const { return sizeGrip_; }

    TAlign Align() const override { return TAlign::alBottom; }
    bool TakesFocusOnClick() const override { return false; }
    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override;

private:
    void applyPanels();

    // The widget handed to SetWidget; ~TControl deletes it, so this class must not.
    StatusBarWidget* bar_;
    std::vector<TStatusPanel> panels_;
    bool simplePanel_ = false;
    bool sizeGrip_ = true;
};
