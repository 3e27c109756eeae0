// The show window's scene as designed: one row for each setting that the design gives a
// component, in the design's order, checked right after the window is created.
#include "platform/scene/animationclock.h"
#include "platform/scene/propertypath.h"
#include "show/glintwave1.h"
#include "tests/support/apptestmain.h"
#include "tests/support/testsupport.h"

#include <QTest>
#include <optional>

namespace {

using namespace platform::scene;

// Dereferences Glintwave1, so it is usable only after initTestCase has created the forms.
TGlintwave1 &show()
{
    return *Glintwave1;
}

// Depth-first search by name, checking the root first. The first match wins, and nullptr means no
// node has that name.
SceneNode *sceneNodeNamed(SceneNode &root, const QString &name)
{
    if (root.name() == name)
        return &root;
    for (SceneNode *child : root.children())
        if (SceneNode *found = sceneNodeNamed(*child, name))
            return found;
    return nullptr;
}

// Searches only the show's seven material sources, matching by object name.
Material *materialNamed(const QString &name)
{
    for (Material *material : {&show().LightMaterialSource1, &show().LightMaterialSource2, &show().LightMaterialSource3,
                               &show().LightMaterialSource4, &show().LightMaterialSource5, &show().LightMaterialSource6,
                               &show().LightMaterialSource7})
        if (material->objectName() == name)
            return material;
    return nullptr;
}

QString nameOf(const Material *material)
{
    // A missing material reads as an empty name, so a row expecting a material fails with a
    // readable value.
    return material ? material->objectName() : QString();
}

QString nameOf(TInterpolationType interpolation)
{
    static const char *const names[] = {"Linear",      "Quadratic", "Cubic",   "Quartic", "Quintic", "Sinusoidal",
                                        "Exponential", "Circular",  "Elastic", "Back",    "Bounce"};
    // Indexes by the enum's integer value, so the list follows the enum's order.
    return QLatin1String(names[int(interpolation)]);
}

QString nameOf(TAnimationType type)
{
    // Indexed by the enum's integer value in the same way.
    static const char *const names[] = {"In", "Out", "InOut"};
    return QLatin1String(names[int(type)]);
}

QString argb(QRgb colour)
{
    // Writes "$" and eight upper-case hex digits, alpha first, in the form the design rows use.
    // For example, opaque white 0xFFFFFFFF gives $FFFFFFFF.
    return QStringLiteral("$%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

// The value of a component's property under the design's names; nothing for a name that the
// component does not have, so that a misspelt row fails instead of testing something else.
std::optional<QVariant> designValue(const QString &component, const QString &property)
{
    if (component == QLatin1String("Glintwave1")) {
        if (property == QLatin1String("Caption"))
            return show().windowTitle();
        if (property == QLatin1String("ClientSize"))
            return show().size();
        if (property == QLatin1String("Color"))
            return argb(show().Form3D.backgroundColor());
        return std::nullopt;
    }
    if (const Material *material = materialNamed(component)) {
        if (property == QLatin1String("Diffuse"))
            return argb(material->diffuse());
        if (property == QLatin1String("Ambient"))
            return argb(material->ambient());
        if (property == QLatin1String("Emissive"))
            return argb(material->emissive());
        if (property == QLatin1String("Specular"))
            return argb(material->specular());
        if (property == QLatin1String("Shininess"))
            return material->shininess();
        if (property == QLatin1String("Texture.Size"))
            return material->texture().size();
        if (property == QLatin1String("Texture.HasAlpha"))
            return material->texture().hasAlphaChannel();
        return std::nullopt;
    }
    // Only the timer whose name matches is read; the two are told apart by comparing addresses.
    for (const platform::core::Timer *timer : {&show().Timer1, &show().Timer2}) {
        if (component != QLatin1String(timer == &show().Timer1 ? "Timer1" : "Timer2"))
            continue;
        if (property == QLatin1String("Interval"))
            return timer->interval();
        if (property == QLatin1String("Enabled"))
            return timer->enabled();
        return std::nullopt;
    }
    if (component == QLatin1String("Edit1")) {
        if (property == QLatin1String("Font.Size"))
            return show().Edit1->font().pixelSize();
        return std::nullopt;
    }

    // Any other component is looked up as a scene node under the 3D form. The checks below go from
    // any node to specific kinds, and the first property that matches returns.
    SceneNode *node = sceneNodeNamed(show().Form3D, component);
    if (!node)
        return std::nullopt;
    if (property == QLatin1String("Parent"))
        return node->parent() ? node->parent()->name() : QString();
    // Rows such as Width, Position.X and RotationAngle.Y are answered by this lookup.
    if (const auto value = findFloatProperty(node, property))
        return value->get();
    // Each dynamic_cast tries one kind of node. A node of another kind falls through, and a
    // property that no branch knows ends in nullopt.
    if (auto *shape = dynamic_cast<Shape *>(node)) {
        if (property == QLatin1String("TwoSide"))
            return shape->twoSided();
        if (property == QLatin1String("MaterialSource"))
            return nameOf(shape->material());
    }
    if (auto *text = dynamic_cast<Text3D *>(node)) {
        if (property == QLatin1String("Text"))
            return text->text();
        if (property == QLatin1String("MaterialBackSource"))
            return nameOf(text->backMaterial());
        if (property == QLatin1String("MaterialShaftSource"))
            return nameOf(text->shaftMaterial());
    }
    if (auto *layer = dynamic_cast<Layer3D *>(node)) {
        if (property == QLatin1String("Resolution"))
            return layer->resolution();
        if (property == QLatin1String("StyleLookup"))
            return layer->styleLookup();
    }
    if (auto *light = dynamic_cast<Light *>(node)) {
        if (property == QLatin1String("Color"))
            return argb(light->color());
        if (property == QLatin1String("SpotCutOff"))
            return light->spotCutOff();
    }
    if (auto *animation = dynamic_cast<FloatAnimation *>(node)) {
        if (property == QLatin1String("PropertyName"))
            return animation->propertyName();
        if (property == QLatin1String("StartValue"))
            return animation->startValue();
        if (property == QLatin1String("StopValue"))
            return animation->stopValue();
        if (property == QLatin1String("Duration"))
            return animation->duration();
        if (property == QLatin1String("AnimationType"))
            return nameOf(animation->animationType());
        if (property == QLatin1String("Interpolation"))
            return nameOf(animation->interpolation());
        if (property == QLatin1String("Inverse"))
            return animation->inverse();
        if (property == QLatin1String("Loop"))
            return animation->loop();
        if (property == QLatin1String("Enabled"))
            return animation->enabled();
    }
    return std::nullopt;
}

void row(const char *component, const char *property, const QVariant &designed)
{
    // Adds one data row named "component.property", such as "Cube1.Width", with the designed value
    // wrapped in a QVariant.
    QTest::addRow("%s.%s", component, property)
        << QString::fromLatin1(component) << QString::fromLatin1(property) << designed;
}

// The five rows shared by every shape: its size, two-sided drawing and its material's name.
void shapeRows(const char *shape, float width, float height, float depth, const char *material)
{
    row(shape, "Width", width);
    row(shape, "Height", height);
    row(shape, "Depth", depth);
    row(shape, "TwoSide", true);
    row(shape, "MaterialSource", QString::fromLatin1(material));
}

// Every material is designed alike, with a 640 by 480 texture that has an alpha channel.
void materialRows(const char *material)
{
    row(material, "Diffuse", QStringLiteral("$FFFFFFFF"));
    row(material, "Ambient", QStringLiteral("$FF000000"));
    row(material, "Emissive", QStringLiteral("$00000000"));
    row(material, "Specular", QStringLiteral("$FF606060"));
    row(material, "Shininess", 30.0f);
    row(material, "Texture.Size", QSize(640, 480));
    row(material, "Texture.HasAlpha", true);
}

// The lights differ only in position and turn; colour and cut-off are the same for all four.
void lightRows(const char *light, float x, float y, float turnX, float turnY)
{
    row(light, "Color", QStringLiteral("$FFFFFFFF"));
    row(light, "SpotCutOff", 180.0f);
    row(light, "Position.X", x);
    row(light, "Position.Y", y);
    row(light, "RotationAngle.X", turnX);
    row(light, "RotationAngle.Y", turnY);
}

} // namespace

// Reads the created window's scene once and compares it with the design, one row per setting.
class ShowDesignTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Created, not yet shown: the show handler puts the cube into the centre and starts the
    // animation, which the design leaves off. The rows only read.
    void initTestCase()
    {
        // With auto-run off, the animation clock does not advance on its own while the rows read
        // values.
        AnimationClock::instance().setAutoRun(false);
        // Must run before any row reads show(), which dereferences Glintwave1.
        testsupport::app().createForms();
    }
    // Ends the program once, after all rows have run.
    void cleanupTestCase() { testsupport::endProgram(); }

    // The three columns are what sceneAsDesigned fetches: which component, which property, and the
    // designed value.
    void sceneAsDesigned_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("designed");

        row("Glintwave1", "Caption", QStringLiteral("Glint Wave 4"));
        row("Glintwave1", "ClientSize", QSize(945, 663));
        row("Glintwave1", "Color", QStringLiteral("$FFFFFFFF"));

        shapeRows("Cone1", 1, 1, 1, "LightMaterialSource3");
        shapeRows("Cube1", 1, 1, 1, "LightMaterialSource1");
        // The disk is designed 0.001 high, so it is nearly flat.
        shapeRows("Disk1", 1, 0.001f, 1, "LightMaterialSource6");

        row("Layer3D3", "Width", 0.02f);
        row("Layer3D3", "Height", 0.02f);
        row("Layer3D3", "Resolution", 50);
        row("Layer3D3", "StyleLookup", QStringLiteral("backgroundstyle"));

        // The animation hangs under Layer3D3 and turns its RotationAngle.Y from 0 to 360. As
        // designed it is disabled.
        row("FloatAnimation1", "Parent", QStringLiteral("Layer3D3"));
        row("FloatAnimation1", "PropertyName", QStringLiteral("RotationAngle.Y"));
        row("FloatAnimation1", "StartValue", 0.0f);
        row("FloatAnimation1", "StopValue", 360.0f);
        row("FloatAnimation1", "Duration", 5.0f);
        row("FloatAnimation1", "AnimationType", QStringLiteral("Out"));
        row("FloatAnimation1", "Interpolation", QStringLiteral("Circular"));
        row("FloatAnimation1", "Inverse", true);
        row("FloatAnimation1", "Loop", true);
        row("FloatAnimation1", "Enabled", false);

        row("Layer3D4", "Position.X", 8.2082f);
        row("Layer3D4", "Position.Y", 9.6946f);
        row("Layer3D4", "Width", 4.3994f);
        row("Layer3D4", "Height", 1.3228f);
        row("Layer3D4", "Resolution", 50);
        row("Layer3D4", "StyleLookup", QStringLiteral("backgroundstyle"));

        row("Edit1", "Font.Size", 16);

        // The plane is designed 0.001 deep, flat like the disk.
        shapeRows("Plane1", 1, 1, 0.001f, "LightMaterialSource5");
        shapeRows("RoundCube1", 1, 1, 1, "LightMaterialSource4");
        shapeRows("Sphere1", 1, 1, 1, "LightMaterialSource2");

        row("Text3D1", "Text", QStringLiteral("ABC"));
        // 0.3 deep as designed; the create handler makes it 1.
        shapeRows("Text3D1", 1, 1, 1, "LightMaterialSource7");
        row("Text3D1", "RotationAngle.X", 0.0f);
        row("Text3D1", "RotationAngle.Y", 352.6909f);
        row("Text3D1", "RotationAngle.Z", 4.4126f);
        row("Text3D1", "MaterialBackSource", QStringLiteral("LightMaterialSource3"));
        row("Text3D1", "MaterialShaftSource", QStringLiteral("LightMaterialSource2"));

        materialRows("LightMaterialSource1");
        materialRows("LightMaterialSource2");
        materialRows("LightMaterialSource3");

        row("Timer1", "Interval", 5000);
        row("Timer1", "Enabled", true);
        row("Timer2", "Interval", 3000);
        row("Timer2", "Enabled", true);

        lightRows("Light1", -12.9738f, 9.2817f, 89.851f, 355.362f);
        lightRows("Light2", 12.2523f, 9.0593f, 243.5903f, 359.3778f);
        lightRows("Light3", 9.1741f, -6.8779f, 279.0916f, 350);
        lightRows("Light4", -9.9175f, -7.1537f, 181.549f, 0);

        materialRows("LightMaterialSource4");
        materialRows("LightMaterialSource5");
        materialRows("LightMaterialSource6");
        materialRows("LightMaterialSource7");
    }

    void sceneAsDesigned()
    {
        QFETCH(QString, component);
        QFETCH(QString, property);
        QFETCH(QVariant, designed);
        const std::optional<QVariant> value = designValue(component, property);
        // A missing value fails here with the component and property named, before any comparison.
        QVERIFY2(value, qPrintable(QStringLiteral("%1 has no %2 here").arg(component, property)));
        // The read value, wrapped in a QVariant, must equal the designed one.
        QCOMPARE(*value, designed);
    }
};

GLINT_APP_TEST_MAIN(ShowDesignTest)

#include "design_test.moc"
