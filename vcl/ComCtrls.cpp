/*
 * Turns the status bar part of a form description into a Qt widget. ReadProperty rebuilds panels_
 * from the Panels collection, and applyPanels then pushes the whole list to the widget, so panels_
 * is the master copy. SimplePanel and SizeGrip are only recorded here.
 */
#include "ComCtrls.h"

#include "widgets/StatusBarWidget.h"

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner), bar_(new StatusBarWidget)
{
    SetTabStop(false);
    SetWidget(bar_);
    // Only the height of 19 lasts: AlignControls later sets left, top and width from the parent's
    // client area but reuses Height().
    SetBounds(0, 0, 0, 19);
}

void TStatusBar::applyPanels()
{
    // Clearing first lets this run again without doubling the panels.
    bar_->ClearPanels();
    for (const TStatusPanel& panel : panels_) {
        StatusBarWidget::Panel shown;
        shown.text = panel.text;
        shown.width = panel.width;
        shown.alignment = panel.alignment == TAlignment::taCenter         ? Qt::AlignHCenter
                          : panel.alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                          : Qt::AlignLeft;
        bar_->AddPanel(shown);
    }
}

void TStatusBar::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (SameText(name, "Panels")) {
        panels_.clear();
        for (const DfmCollectionItem& item : value.items()) {
            // A fresh panel per item, so properties the item omits keep their defaults, such as a
            // width of 50.
            TStatusPanel panel;
            for (const auto& property : item.properties) {
                if (SameText(property.first, "Alignment")) {
                    panel.alignment =
                        property.second.toEnum<TAlignment>({"taLeftJustify", "taRightJustify", "taCenter"});
                } else if (SameText(property.first, "Width")) {
                    panel.width = int(property.second.toInteger());
                } else if (SameText(property.first, "Text")) {
                    panel.text = property.second.toString();
                } else {
                    throw EReadError(QStringLiteral("Property %1 does not exist").arg(property.first));
                }
            }
            panels_.push_back(panel);
        }
        // Pushed once, after every item has been read.
        applyPanels();
    } else if (SameText(name, "SimplePanel")) {
        simplePanel_ = value.toBool();
    } else if (SameText(name, "SizeGrip")) {
        sizeGrip_ = value.toBool();
    } else {
        TWinControl::ReadProperty(name, value, reader);
    }
}
