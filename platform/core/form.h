// A top-level window with the life-cycle handlers the windows rely on: create, show, close-query,
// key-down and resize, plus edge anchors for absolutely placed controls.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform::core {

// Virtual-key codes handed to key-down handlers. A key that types a character comes with code 0
// and that character; only keys that type nothing have a code.
enum KeyCode : quint16 {
    vkBack = 8,
    vkTab = 9,
    vkReturn = 13,
    vkEscape = 27,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
    vkDelete = 46
};

class Form : public QWidget
{
    Q_OBJECT
public:
    using CloseQueryHandler = std::function<void(bool &canClose)>;
    using KeyDownHandler = std::function<void(quint16 &key, QChar &keyChar, Qt::KeyboardModifiers shift)>;

    explicit Form(QWidget *parent = nullptr);

    void setOnCreate(std::function<void()> handler) { m_onCreate = std::move(handler); }
    void setOnShow(std::function<void()> handler) { m_onShow = std::move(handler); }
    void setOnCloseQuery(CloseQueryHandler handler) { m_onCloseQuery = std::move(handler); }
    // Runs once the window has closed (the close-query handler let it), as an event handler.
    void setOnClose(std::function<void()> handler) { m_onClose = std::move(handler); }
    void setOnKeyDown(KeyDownHandler handler) { m_onKeyDown = std::move(handler); }
    void setOnResize(std::function<void()> handler) { m_onResize = std::move(handler); }

    // Makes a hidden window visible and then runs its show handler; a visible window only
    // comes to the front. An error of the show handler goes to the caller.
    void showForm();

    // Runs the create handler; the application calls it once, right after building the window.
    void runCreate();

    // The client area as designed; the window keeps it until the user resizes it.
    void setClientSize(int width, int height);

    // Keeps `child` at its distance from the right edge (Right) or stretches it with the
    // window (Left | Right), as the window's width changes.
    void anchor(QWidget *child, Qt::Edges edges);

    // Set by the application on its main window: closing that one ends the program.
    void setMainForm(bool main) { m_main = main; }
    bool isMainForm() const { return m_main; }

Q_SIGNALS:
    void mainFormClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Anchored
    {
        // Anchored children may be deleted before the window; the key alone would dangle.
        QPointer<QWidget> child;
        QRect designGeometry;
        int designWidth;
        Qt::Edges edges;
    };

    std::function<void()> m_onCreate;
    std::function<void()> m_onShow;
    CloseQueryHandler m_onCloseQuery;
    std::function<void()> m_onClose;
    KeyDownHandler m_onKeyDown;
    std::function<void()> m_onResize;
    QHash<QWidget *, Anchored> m_anchored;
    bool m_main = false;
};

// The virtual-key code of a Qt key event, as key-down handlers receive it: 0 for a key that types
// a character.
quint16 keyCodeOf(const QKeyEvent &event);
// The character a key event types, or a null character when it types none.
QChar keyCharOf(const QKeyEvent &event);

} // namespace platform::core
