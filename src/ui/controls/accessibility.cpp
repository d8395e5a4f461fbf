/*
 * Gives Qt accessible interfaces for two widget classes, chosen by class name in a factory
 * function that is registered once. The progress bar's interface asks the live widget for its
 * percentage at each query, so it keeps no value that could go stale.
 */
#include "ui/controls/accessibility.h"

#include "ui/controls/progressbar.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A position bar reads as a progress bar from 0 to 100 per cent.
class AccessibleProgressBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleProgressBar(ProgressBar *bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    // The value interface is a second base with its own address inside the object, so the pointer
    // must be cast to that base before it becomes a void pointer.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface *>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return static_cast<ProgressBar *>(widget())->percent(); }
    // The bar is read-only to assistive tools: a value they set is ignored.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }
};

QAccessibleInterface *accessibleControl(const QString &className, QObject *object)
{
    if (className == QLatin1String("ProgressBar"))
        return new AccessibleProgressBar(static_cast<ProgressBar *>(object));
    if (className == QLatin1String("PictureView"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    // Null tells Qt that this factory does not handle the class, and it goes on looking.
    return nullptr;
}

}  // namespace

void installAccessibleControls()
{
    // Kept between calls, so a repeated call does not register the factory again.
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(accessibleControl);
    installed = true;
}
