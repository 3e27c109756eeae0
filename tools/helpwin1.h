// The help window: a fixed, editable help text that grows with every click on it.
#pragma once

#include "platform/controls/memo.h"
#include "platform/core/form.h"

class THelpWin1 : public platform::core::Form
{
    Q_OBJECT
public:
    THelpWin1();

    platform::controls::Memo *Memo1 = nullptr;

    // Shows the window from `owner`, which may be a modal window: it then stays usable beside
    // it, where a modal window would otherwise block every other window.
    void showFrom(QWidget *owner);

    void FormCreate(QObject *Sender);
    void Memo1Click(QObject *Sender);
};

extern THelpWin1 *HelpWin1;
