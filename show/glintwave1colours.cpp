/*
 * Applies the Tools window's swatch colour to the show's background or to its four lights,
 * following the checked radio buttons, and copies the edit box's text into the 3D text.
 */
#include "show/glintwave1.h"

#include "tools/control1.h"

void TGlintwave1::SetLights()
{
    if (Control1->RDBACK->isChecked())
        Form3D.setBackgroundColor(Control1->ColorBox1->color());
    if (Control1->RDLIGHT->isChecked()) {
        for (platform::scene::Light *light : {&Light1, &Light2, &Light3, &Light4})
            light->setColor(Control1->ColorBox1->color());
    }
}

void TGlintwave1::Edit1Change(QObject *)
{
    Text3D1.setText(Edit1->text());
    // Tag 1 marks the shape that placeInCentre put in the centre; any other text is set back to
    // the row's unit size of 1.
    if (Text3D1.tag() != 1) {
        Text3D1.setDepth(1);
        Text3D1.setHeight(1);
        Text3D1.setWidth(1);
    }
}
