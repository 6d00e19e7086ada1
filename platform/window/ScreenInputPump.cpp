// The screen input pump over a QTimer.
#include "platform/window/ScreenInputPump.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

struct Pump {
    QPointer<QTimer> timer;  // a child of the application, so it goes with it
    std::function<void()> tick;
};

Pump& ThePump() {
    static Pump pump;
    return pump;
}

}  // namespace

void StartScreenInputPump(std::function<void()> tick, int intervalMs) {
    Pump& pump = ThePump();
    pump.tick = std::move(tick);
    if (!QCoreApplication::instance())
        return;
    if (!pump.timer) {
        pump.timer = new QTimer(QCoreApplication::instance());
        QObject::connect(pump.timer.data(), &QTimer::timeout, [] {
            // The tick may stop the pump; keep the function alive while it runs.
            const std::function<void()> tick = ThePump().tick;
            if (tick)
                tick();
        });
    }
    pump.timer->start(intervalMs);
}

void StopScreenInputPump() {
    Pump& pump = ThePump();
    if (pump.timer)
        pump.timer->stop();
    pump.tick = nullptr;
}

bool IsScreenInputPumpRunning() {
    const Pump& pump = ThePump();
    return pump.timer && pump.timer->isActive();
}
