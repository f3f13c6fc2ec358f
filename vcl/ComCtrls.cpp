#include "ComCtrls.h"

#include <QLabel>

namespace {
bool is(const QString& name, const char* wanted)
{
    return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}
}  // namespace

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner), panel_(new QLabel)
{
    SetTabStop(false);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetWidget(panel_);
    SetBounds(0, 0, 0, 19);
}

void TStatusBar::AlignWithin(int clientWidth, int clientHeight)
{
    SetBounds(0, clientHeight - Height(), clientWidth, Height());
}

void TStatusBar::applyPanels()
{
    // One panel: the last always reaches the right edge.
    if (panels_.empty()) {
        panel_->setText(QString());
        return;
    }
    const TStatusPanel& panel = panels_.front();
    panel_->setText(panel.text);
    Qt::Alignment align = Qt::AlignLeft;
    if (panel.alignment == TAlignment::taCenter)
        align = Qt::AlignHCenter;
    else if (panel.alignment == TAlignment::taRightJustify)
        align = Qt::AlignRight;
    panel_->setAlignment(align | Qt::AlignVCenter);
}

void TStatusBar::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (is(name, "Panels")) {
        panels_.clear();
        for (const DfmCollectionItem& item : value.items()) {
            TStatusPanel panel;
            for (const auto& property : item.properties) {
                if (is(property.first, "Alignment")) {
                    const QString a = property.second.toString();
                    if (a == QLatin1String("taCenter"))
                        panel.alignment = TAlignment::taCenter;
                    else if (a == QLatin1String("taRightJustify"))
                        panel.alignment = TAlignment::taRightJustify;
                    else if (a == QLatin1String("taLeftJustify"))
                        panel.alignment = TAlignment::taLeftJustify;
                    else
                        throw EReadError(QStringLiteral("Invalid property value %1").arg(a));
                } else if (is(property.first, "Width")) {
                    panel.width = int(property.second.toInteger());
                } else if (is(property.first, "Text")) {
                    panel.text = property.second.toString();
                } else if (is(property.first, "Bevel") || is(property.first, "Style")) {
                    property.second.toString();
                } else {
                    throw EReadError(QStringLiteral("Property %1 does not exist").arg(property.first));
                }
            }
            panels_.push_back(panel);
        }
        applyPanels();
    } else if (is(name, "SimplePanel")) {
        simplePanel_ = value.toBool();
    } else if (is(name, "SizeGrip")) {
        sizeGrip_ = value.toBool();
    } else if (is(name, "SimpleText") || is(name, "Align")) {
        value.kindName();
    } else {
        TWinControl::ReadProperty(name, value, reader);
    }
}
