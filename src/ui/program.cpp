#include "ui/program.h"

#include "core/centring.h"
#include "core/session.h"
#include "platform/screen.h"
#include "ui/form1.h"
#include "ui/form7.h"

#include <QCoreApplication>

namespace {

void unload(QWidget *window)
{
    if (window) {
        window->close();
        window->deleteLater();
    }
}

}  // namespace

Program::Program(Session &session, Screen &screen, Drives &drives, const PictureLoader &pictures, QObject *parent)
    : QObject(parent),
      session_(session),
      screen_(screen),
      drives_(drives),
      pictures_(pictures),
      geometry_(screen.twipsPerPixelX()),
      exitSequence_(session.state(),
                    {[this] { unload(form1_); }, [this] { unload(form7_); }},
                    [] { QCoreApplication::exit(0); })
{
}

Program::~Program()
{
    delete form1_;
    delete form7_;
}

void Program::start()
{
    session_.preload();
    form7_ = new Form7(geometry_);
    session_.loadSplash();
    form7_->move(geometry_.px(centredOffset(screen_.widthTwips(), geometry_.twips(form7_->width()))),
                 geometry_.px(centredOffset(screen_.heightTwips(), geometry_.twips(form7_->height()))));
    connect(form7_, &Form7::loadMainWindow, this, &Program::loadMainWindow);
    form7_->show();
    form7_->Timer1.start();
}

void Program::loadMainWindow()
{
    if (!form1_) {
        form1_ = new Form1(session_, drives_, pictures_, geometry_);
        connect(form1_, &Form1::exitRequested, this, &Program::exit);
        session_.loadMainWindow();
        if (form7_)
            form7_->hide();
    }
    form1_->show();
}

Form1 *Program::mainWindow() const { return form1_; }
Form7 *Program::splash() const { return form7_; }
