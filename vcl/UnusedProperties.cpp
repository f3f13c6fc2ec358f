#include "UnusedProperties.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace {

template <class T>
bool isA(const TComponent& component)
{
    return dynamic_cast<const T*>(&component) != nullptr;
}

bool anyComponent(const TComponent&)
{
    return true;
}

bool nonVisual(const TComponent& component)
{
    return !isA<TControl>(component);
}

struct Unused {
    const char* name;
    bool (*appliesTo)(const TComponent&);
};

// Passed over before the component reads its properties, so a row here also wins over what a
// base class would do with the name (a form's Visible).
const Unused unused[] = {
    {"DesignInfo", anyComponent},                 // the designer's record of where it drew the component
    {"Left", nonVisual},                          // where the designer drew a non-visual component
    {"Top", nonVisual},                           // likewise
    {"ParentColor", isA<TControl>},               // a control keeps its own Color (its class's default)
    {"ParentShowHint", isA<TControl>},            // hints show where the control's ShowHint says
    {"Anchors", isA<TControl>},                   // controls keep their designed place when a window is resized
    {"Constraints.MinWidth", isA<TControl>},      // controls keep their designed size
    {"Cursor", isA<TControl>},                    // every control shows the platform's pointer
    {"HelpContext", isA<TControl>},               // there is no help file
    {"DragMode", isA<TControl>},                  // nothing is dragged between controls
    {"ParentBiDiMode", isA<TControl>},            // text runs left to right only
    {"Font.Pitch", isA<TControl>},                // the screen font is chosen by name and height
    {"OldCreateOrder", isA<TForm>},               // forms have no OnCreate and OnDestroy to order
    {"FormStyle", isA<TForm>},                    // every form is a plain top-level window
    {"WindowState", isA<TForm>},                  // a form always opens in its normal state
    {"Visible", isA<TForm>},                      // a form is shown by Show() or Run(), not by its description
    {"Layout", isA<TLabel>},                      // a label's text stands at its top
    {"Alignment", isA<TLabel>},                   // a label's text stands at its left
    {"WordWrap", isA<TLabel>},                    // a label holds one line
    {"ShowAccelChar", isA<TLabel>},               // a label never underlines an access key
    {"FocusControl", isA<TLabel>},                // a label has no access key, so nothing to focus by it
    {"AutoSize", isA<TEdit>},                     // an edit box takes its font's height in any case
    {"BorderStyle", isA<TEdit>},                  // an edit box always has the platform's frame
    {"CharCase", isA<TEdit>},                     // text is kept as typed
    {"MaxLength", isA<TComboBox>},                // text typed into a box is not limited
    {"CharCase", isA<TComboBox>},                 // items and text are kept as given
    {"Sorted", isA<TListBox>},                    // a list box keeps its items in the order added
    {"MultiSelect", isA<TListBox>},               // one item is selected at most
    {"Style", isA<TListBox>},                     // items are drawn by the list itself
    {"IntegralHeight", isA<TListBox>},            // a list box keeps its designed height
    {"Kind", isA<TBitBtn>},                       // caption, glyph and Cancel are stored for themselves
    {"Layout", isA<TBitBtn>},                     // the glyph stands left of the caption
    {"Spacing", isA<TBitBtn>},                    // glyph and caption stand 4 pixels apart
    {"Margin", isA<TBitBtn>},                     // glyph and caption are centred together
    {"Style", isA<TBitBtn>},                      // buttons take the platform's look
    {"SimpleText", isA<TStatusBar>},              // the bar shows its panels
    {"Align", isA<TStatusBar>},                   // a status bar always stands along the bottom
    {"Panels.Bevel", isA<TStatusBar>},            // every panel is drawn sunken
    {"Panels.Style", isA<TStatusBar>},            // every panel shows its text
};

}  // namespace

bool IsUnusedProperty(const TComponent& component, const QString& name)
{
    for (const Unused& property : unused)
        if (SameText(name, property.name) && property.appliesTo(component))
            return true;
    return false;
}
