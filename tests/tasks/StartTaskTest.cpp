/*
 * Checks that startTask runs a coroutine at once up to its first wait, and that an exception
 * escaping it, before or after that wait, ends as one critical Qt message. The waiting task is
 * held by a signal, so the test decides when it goes on. A message handler installed for the
 * length of a case collects what is reported.
 */
#include "tasks/StartTask.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Trigger : public QObject {
    Q_OBJECT
signals:
    void fired();
};

// Collects what the tasks report while it lives.
class ReportedMessages {
public:
    ReportedMessages()
    {
        // Set before the handler is installed, since collect writes through this pointer. Being
        // static, it serves one living instance at a time.
        s_messages = &m_messages;
        m_previous = qInstallMessageHandler(&collect);
    }
    ~ReportedMessages()
    {
        // The earlier handler goes back first, so no message reaches collect once the pointer is
        // null.
        qInstallMessageHandler(m_previous);
        s_messages = nullptr;
    }
    const QStringList &messages() const { return m_messages; }

private:
    // Static because Qt takes a plain function pointer. Messages below critical, such as warnings,
    // are dropped and do not reach the earlier handler.
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtCriticalMsg)
            s_messages->append(message);
    }

    static inline QStringList *s_messages = nullptr;
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};

// Waits for the trigger, then ends as `end` says.
QCoro::Task<int> afterTrigger(Trigger *trigger, int end, bool *resumed)
{
    co_await qCoro(trigger, &Trigger::fired);
    *resumed = true;
    if (end == 1)
        throw std::runtime_error("the disk is full");
    // An int is not derived from std::exception, so there is no what() to quote and the report
    // needs its own wording.
    if (end == 2)
        throw 42;
    co_return end;
}

} // namespace

TEST(StartTask, ReportsAnExceptionThatEscapesTheTaskOnceItHappens)
{
    struct Case {
        int end;
        QStringList reported;
    };
    const Case cases[] = {
        {0, {}},
        {1, {QStringLiteral("A started task failed: the disk is full")}},
        {2, {QStringLiteral("A started task failed with an exception that is no std::exception")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.end);
        ReportedMessages reported;
        Trigger trigger;
        bool resumed = false;
        startTask(afterTrigger(&trigger, c.end, &resumed));
        // Started, and suspended where it waits: nothing to report yet.
        EXPECT_FALSE(resumed);
        EXPECT_TRUE(reported.messages().isEmpty());

        emit trigger.fired();
        QCoreApplication::processEvents(); // the wait resumes from the event loop

        EXPECT_TRUE(resumed);
        EXPECT_EQ(reported.messages(), c.reported);
    }
}

TEST(StartTask, ATaskThatEndsAtOnceRunsToItsEnd)
{
    ReportedMessages reported;
    bool ran = false;
    // The lambda captures nothing: the closure is gone after this statement, whereas a parameter
    // is copied into the coroutine's own frame.
    startTask([](bool *ran) -> QCoro::Task<> {
        *ran = true;
        // The co_return below is not reached, but it makes the lambda a coroutine; without it the
        // exception would leave the call itself before startTask got a task.
        throw std::logic_error("before any wait");
        co_return;
    }(&ran));
    EXPECT_TRUE(ran);
    EXPECT_EQ(reported.messages(), QStringList{QStringLiteral("A started task failed: before any wait")});
}

#include "StartTaskTest.moc"
