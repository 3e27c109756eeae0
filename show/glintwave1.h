// The show window: the 3D scene with its row of seven textured shapes, the turning centre layer,
// the show's public state, its timers and media player.
#pragma once

#include "platform/core/form.h"
#include "platform/core/timer.h"
#include "platform/core/workerwait.h"
#include "platform/media/mediaplayer.h"
#include "platform/scene/floatanimation.h"
#include "platform/scene/layer3d.h"
#include "platform/scene/light.h"
#include "platform/scene/material.h"
#include "platform/scene/scene.h"
#include "platform/scene/shape.h"
#include "platform/scene/text3d.h"
#include "platform/tethering/tetheringappprofile.h"
#include "platform/tethering/tetheringmanager.h"

#include "platform/controls/editbox.h"
#include <QHash>
#include <array>
#include <memory>

namespace platform::view3d {
class SceneView;
}

class TGlintwave1 : public platform::core::Form
{
    Q_OBJECT
public:
    TGlintwave1();
    ~TGlintwave1() override;

    // The window's own scene: the parent of the shapes in the row.
    platform::scene::Scene Form3D{QStringLiteral("Glintwave1")};

    platform::scene::Layer3D Layer3D3{QStringLiteral("Layer3D3")};
    platform::scene::FloatAnimation FloatAnimation1{QStringLiteral("FloatAnimation1")};
    platform::scene::Layer3D Layer3D4{QStringLiteral("Layer3D4")};
    platform::controls::EditBox *Edit1 = nullptr;
    platform::media::MediaPlayer MediaPlayer1;
    platform::core::Timer Timer1{5000};
    platform::core::Timer Timer2{3000};

    platform::scene::Material LightMaterialSource1{QStringLiteral("LightMaterialSource1")};
    platform::scene::Material LightMaterialSource2{QStringLiteral("LightMaterialSource2")};
    platform::scene::Material LightMaterialSource3{QStringLiteral("LightMaterialSource3")};
    platform::scene::Material LightMaterialSource4{QStringLiteral("LightMaterialSource4")};
    platform::scene::Material LightMaterialSource5{QStringLiteral("LightMaterialSource5")};
    platform::scene::Material LightMaterialSource6{QStringLiteral("LightMaterialSource6")};
    platform::scene::Material LightMaterialSource7{QStringLiteral("LightMaterialSource7")};

    platform::scene::Shape Cone1{platform::scene::ShapeKind::Cone, QStringLiteral("Cone1")};
    platform::scene::Shape Cube1{platform::scene::ShapeKind::Cube, QStringLiteral("Cube1")};
    platform::scene::Shape Disk1{platform::scene::ShapeKind::Disk, QStringLiteral("Disk1")};
    platform::scene::Shape Plane1{platform::scene::ShapeKind::Plane, QStringLiteral("Plane1")};
    platform::scene::Shape RoundCube1{platform::scene::ShapeKind::RoundCube, QStringLiteral("RoundCube1")};
    platform::scene::Shape Sphere1{platform::scene::ShapeKind::Sphere, QStringLiteral("Sphere1")};
    platform::scene::Text3D Text3D1{QStringLiteral("Text3D1")};

    platform::scene::Light Light1{QStringLiteral("Light1")};
    platform::scene::Light Light2{QStringLiteral("Light2")};
    platform::scene::Light Light3{QStringLiteral("Light3")};
    platform::scene::Light Light4{QStringLiteral("Light4")};

    platform::tethering::TetheringManager TethMangr1;
    platform::tethering::TetheringAppProfile TetheringAppProfile1{&TethMangr1};

    bool SKIP_FLG = false;
    int PICTURE_CTN = 0;
    int CURPATH_CTN = 0;
    int MUSIC_CTN = 0;
    int MPLAY_CTN = 0;
    int SHAPE_FLG = 0;
    float HLDDEPTH = 0;
    float HLDHEIGHT = 0;
    float HLDWIDTH = 0;
    QString CURRENT_PATH;
    QString WKFILTER;
    QString WKFILTER2;
    bool CANCEL_FLG = false;
    std::array<QString, 93> MUSIC_ARR;
    std::array<QString, 193> PICTURE_ARR;

    void Form3DCreate(QObject *Sender);
    void Form3DShow(QObject *Sender);
    void Form3DCloseQuery(QObject *Sender, bool &CanClose);
    void Form3DKeyDown(QObject *Sender, quint16 &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift);
    void Form3DResize(QObject *Sender);

    void ReSetParents();
    void Cube1DblClick(QObject *Sender);
    void Sphere1DblClick(QObject *Sender);
    void Cone1DblClick(QObject *Sender);
    void RoundCube1DblClick(QObject *Sender);
    void Disk1DblClick(QObject *Sender);
    void Plane1DblClick(QObject *Sender);
    void Text3D1DblClick(QObject *Sender);

    void LoadPicture(const QString &WrkPath);
    int InStrRev(const QString &WrkString, QChar WrkChar);
    void Timer1Timer(QObject *Sender);
    void Timer2Timer(QObject *Sender);
    void SetLights();
    void Edit1Change(QObject *Sender);

    // One of the seven shapes of the row: everything that placing, loading, sending, receiving
    // and sizing need to know of it.
    struct ShapeEntry
    {
        platform::scene::Shape *shape;
        // What SHAPE_FLG holds while the shape is in the centre.
        int number;
        // Where pictures go while the shape is in the centre.
        platform::scene::Material *material;
        // The default picture of that material, ":/pictures/picture<n>.png".
        int defaultPicture;
        float rowX;
        void (TGlintwave1::*dblClick)(QObject *Sender);
    };
    // The seven shapes, in the row's order from left to right.
    const std::array<ShapeEntry, 7> &shapeTable() const { return m_shapes; }
    // The entry of the shape with this number, or of this scene node; nullptr for none.
    const ShapeEntry *shapeNumbered(int shapeNumber) const;
    const ShapeEntry *shapeEntryOf(const platform::scene::SceneNode *node) const;

    // The material that pictures go onto while the shape with this number is in the centre.
    platform::scene::Material *materialOfShape(int shapeNumber);

    // Starts decoding, on a worker thread, the picture that the next slideshow tick shows, so
    // that the tick only has to put it on.
    void prepareNextPicture();
    // The slot of the picture list that the next slideshow tick shows.
    int nextSlideshowSlot() const;
    // The largest side pictures are decoded to: the largest side of the window's screen, at most
    // a texture.
    int pictureSide() const;

    // The tethering steps of the show and close handlers; they belong to the picture exchange.
    void SwitchTetheringOn();
    void SwitchTetheringOff();

    // The picture exchange with the other copies on the LAN, defined under exchange/.
    void FindList();
    void RefreshList();
    void SendPicture();
    // Starts encoding the centre's picture for Send, so that Send finds it done: the send dialog
    // calls it when it opens, and a new centre picture while it is open calls it again.
    void prepareSendStream();
    void TethMangr1EndManagersDiscovery(
        QObject *Sender, const platform::tethering::InfoList<platform::tethering::ManagerInfo> &ARemoteManagers);
    void TethMangr1EndProfilesDiscovery(
        QObject *Sender, const platform::tethering::InfoList<platform::tethering::ProfileInfo> &ARemoteProfiles);
    void TethMangr1RemoteManagerShutdown(QObject *Sender, const QString &AManagerIdentifier);
    void TethMangr1RequestManagerPassword(QObject *Sender, const QString &ARemoteIdentifier, QString &Password);
    void TetheringAppProfile1ResourceReceived(QObject *Sender, const platform::tethering::Resource &AResource);

    platform::view3d::SceneView *view() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Where the row of shapes stands.
    static constexpr float kRowY = 8.33f;

    void buildScene();
    // Gives the tethering components their settings and binds their events; defined under exchange/.
    void bindExchange();
    void placeInCentre(platform::scene::Shape &shape);
    void placeEdit1();
    // The decoded picture for LoadPicture, decoded on the picture pool while the windows keep
    // painting: at a slideshow tick the one prepared for it, if it is the right one.
    QImage decodeForLoad(const QString &path);
    // Puts a picture on a material and counts the change, so that a handler which waited for its
    // decode can tell that a picture that came later is already on.
    void putPicture(platform::scene::Material &material, const QImage &picture);
    quint64 pictureChanges(const platform::scene::Material *material) const { return m_pictureChanges.value(material); }

    platform::view3d::SceneView *m_view = nullptr;
    // Defined under exchange/: keeps the encoding for Send in step with the centre's picture.
    void centrePictureChanged();
    // The PNG stream of `picture` for Send: the one encoded ahead when it is of this very picture.
    std::shared_ptr<platform::core::PendingWork<QByteArray>> sendStreamOf(const QImage &picture);
    struct EncodedPicture
    {
        qint64 pictureKey = 0;
        std::shared_ptr<platform::core::PendingWork<QByteArray>> png;
    };
    EncodedPicture m_sendStream;
    void dropPreparedPicture();
    struct PreparedPicture
    {
        QString path;
        std::shared_ptr<platform::core::PendingWork<QImage>> picture;
    };
    PreparedPicture m_nextPicture;
    bool m_inSlideshowTick = false;
    QHash<const platform::scene::Material *, quint64> m_pictureChanges;

    // After the shapes and materials it names.
    const std::array<ShapeEntry, 7> m_shapes{{
        {&Cube1, 0, &LightMaterialSource1, 1, -9.8f, &TGlintwave1::Cube1DblClick},
        {&Sphere1, 1, &LightMaterialSource2, 2, -6.52f, &TGlintwave1::Sphere1DblClick},
        {&Cone1, 2, &LightMaterialSource3, 3, -3, &TGlintwave1::Cone1DblClick},
        {&RoundCube1, 3, &LightMaterialSource4, 4, 0, &TGlintwave1::RoundCube1DblClick},
        {&Plane1, 6, &LightMaterialSource5, 5, 3, &TGlintwave1::Plane1DblClick},
        {&Disk1, 4, &LightMaterialSource6, 6, 6, &TGlintwave1::Disk1DblClick},
        {&Text3D1, 5, &LightMaterialSource7, 7, 9, &TGlintwave1::Text3D1DblClick},
    }};
};

extern TGlintwave1 *Glintwave1;
