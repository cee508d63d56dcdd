/*
 * Implements a spreadsheet server that records calls instead of starting an application. Every
 * RecordedObject shares one State with the recorder, so the ids, the call counter, the live count,
 * the log and the scripted failures are common to all objects handed out, and the State outlives
 * the recorder while any object still holds it. An object-returning call logs its line first, then
 * creates the result and appends the result's id to that same line.
 */
#include "export/automationrecorder.h"

#include "base/errors.h"

namespace tarvello {

struct AutomationRecorder::State
{
    QStringList log;
    // The next id to hand out; the first successful create() gets 0, and a failed start or a
    // failed call consumes no id.
    int nextId = 0;
    // Raised in each RecordedObject constructor and lowered in its destructor, so it counts
    // objects still held somewhere.
    int live = 0;
    // Counts every get, call and put, including one that fails; this is the 0-based index that
    // failCall matches.
    int calls = 0;
    // While set, every create() fails, not just the next one.
    std::optional<QString> createFailure;
    std::optional<std::pair<int, QString>> callFailure;
};

namespace {

QString argumentList(const AutoArgs &args)
{
    QStringList parts;
    for (const AutoValue &a : args)
        parts << a.toString();
    return parts.join(QStringLiteral(", "));
}

class RecordedObject : public AutomationObject
{
public:
    RecordedObject(std::shared_ptr<AutomationRecorder::State> state)
        : fState(std::move(state)), fId(fState->nextId++)
    {
        ++fState->live;
    }
    ~RecordedObject() override { --fState->live; }

    int id() const { return fId; }

    std::shared_ptr<AutomationObject> get(const QString &member, const AutoArgs &args) override
    {
        return answer(QStringLiteral("get %1(%2)").arg(member, argumentList(args)));
    }
    std::shared_ptr<AutomationObject> call(const QString &member, const AutoArgs &args) override
    {
        return answer(QStringLiteral("call %1(%2)").arg(member, argumentList(args)));
    }
    void put(const QString &member, const AutoArgs &indexArgs, const AutoValue &value) override
    {
        QString line = QStringLiteral("put ") + member;
        if (!indexArgs.isEmpty())
            line += u'(' + argumentList(indexArgs) + u')';
        record(line + QStringLiteral(" = ") + value.toString());
    }

private:
    std::shared_ptr<AutomationObject> answer(const QString &what)
    {
        // The index is taken before record() so the result's id can be appended to this call's
        // line: "#0 call Workbooks()" becomes "#0 call Workbooks() -> #1". If record() throws, no
        // object is made and no id is used.
        const qsizetype at = fState->log.size();
        record(what);
        auto result = std::make_shared<RecordedObject>(fState);
        fState->log[at] += QStringLiteral(" -> #%1").arg(result->id());
        return result;
    }

    void record(const QString &what)
    {
        const int index = fState->calls++;
        QString line = QStringLiteral("#%1 ").arg(fId) + what;
        if (fState->callFailure && fState->callFailure->first == index) {
            fState->log << line + QStringLiteral(" ! ") + fState->callFailure->second;
            throw Error(fState->callFailure->second);
        }
        fState->log << line;
    }

    std::shared_ptr<AutomationRecorder::State> fState;
    int fId;
};

} // namespace

AutomationRecorder::AutomationRecorder() : fState(std::make_shared<State>()) {}

AutomationRecorder::~AutomationRecorder() = default;

std::shared_ptr<AutomationObject> AutomationRecorder::create(const QString &progId)
{
    if (fState->createFailure) {
        // A scripted start failure is logged with " !" and its message before throwing, and no
        // application object is created.
        fState->log << QStringLiteral("create ") + progId + QStringLiteral(" ! ") + *fState->createFailure;
        throw Error(*fState->createFailure);
    }
    auto app = std::make_shared<RecordedObject>(fState);
    fState->log << QStringLiteral("create %1 -> #%2").arg(progId).arg(app->id());
    return app;
}

void AutomationRecorder::release(std::shared_ptr<AutomationObject> app)
{
    // An object not made by this recorder is logged as #-1. app is dropped on return, which can
    // bring liveObjects() to 0 if it was the last reference.
    const auto *object = dynamic_cast<const RecordedObject *>(app.get());
    fState->log << QStringLiteral("release #%1").arg(object ? object->id() : -1);
}

QStringList AutomationRecorder::log() const
{
    return fState->log;
}

int AutomationRecorder::liveObjects() const
{
    return fState->live;
}

void AutomationRecorder::failCreate(const QString &message)
{
    fState->createFailure = message;
}

void AutomationRecorder::failCall(int index, const QString &message)
{
    fState->callFailure = std::make_pair(index, message);
}

} // namespace tarvello
