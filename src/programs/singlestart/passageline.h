#pragma once
// What the finish and lap lines of the single-start program do alike with a
// passage (a finish or a lap stored from one of their inputs): the operator's
// entry for it, its annulment or the return of its input, the copy of its
// time for the next athlete, the edit of its time, its times and printed
// result, and the rank shown beside it. What differs between the two lines
// is their Line and the few virtuals below; the passage's own rules (the
// lap's finish rule, the finish's next run) stay with each line.
//
// Thread rules: as SingleStartWorker; the members below belong to the
// worker's thread, except m_rank (see OwedRank).

#include "entities/entityptr.h"
#include "entities/event.h"
#include "programs/singlestart/owedrank.h"
#include "programs/singlestart/singlestartworker.h"

#include <boost/optional.hpp>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListModelEx;
class RankingsListModelEx;
class RunningRace;
struct Result;

class PassageLine : public SingleStartWorker
{
    Q_OBJECT
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

protected:
    // What one line's passages and entries use.
    struct Line
    {
        const char *name;
        int queue;
        // The raw-event buffer of the line's inputs.
        int buffer;
        // The flag bit of the line's passages (a lap's, a finish's).
        qint64 bitFlag;
        // The software timer of a timed entry, and the key it ends with.
        int editTimer;
        Qt::Key timeOutKey;
        // Every passage prints its time as a finish's; otherwise only one on
        // the finish channel does.
        bool printsFinishes;
        SIEnum::EditStatus editDisabled;
        SIEnum::EditStatus editEnabled;
        SIEnum::EditStatus editActive;
        SIEnum::UiStatus selected;
        SIEnum::UiStatus numberEdit;
        SIEnum::UiStatus timeEdit;
    };

    struct Entry
    {
        int value = 0;
        bool hasValue = false;
        int key = 0;
        bool alt = false;
        // The worker was told to quit: nothing may be stored.
        bool quit = false;
        // Return on 0 right after a copy for the next athlete, turned into
        // F3: that copy is to be annulled.
        bool annulsCopy = false;
    };

    PassageLine(const Line &line, OwedRank::ShowText showRank, PrgSingleStart *program, QObject *form,
                QObject *parent);

    static bool isConfirm(int key);

    // The start light claims input as its own start check: the input is
    // confirmed and the line looks again (step 5). True then.
    bool isStartLightInput(RunningRace &open, EventsListModelEx &model, const EventPtr &input);

    // A number entry in field, from preset up to maximum, ended by keys; a
    // timeOut ends it with the line's time-out key. keepKeys: the keys typed
    // before it count.
    Entry numberEntry(const char *field, int preset, int maximum, quint64 keys, const boost::optional<uint> &timeOut,
                      bool keepKeys = false);
    // The operator's answer for passage, asked until a key that acts: under
    // fastEdit (as it was when the passage came up) F3 skips a copy of the
    // passage and F4 and F5 ask again; Return on 0 right after a copy for the
    // next athlete annuls it (annulsCopy); confirmEnds: Return ends the entry
    // with any number.
    Entry askForPassage(const EventPtr &passage, bool fastEdit, const std::function<Entry()> &ask, bool confirmEnds);

    // The passage's input waits while the start line edits: false on quit or
    // when it was skipped meanwhile.
    bool waitForStartEdit(const EventPtr &passage);

    // F1: the passage is annulled, sent and printed as such, its bib's rank
    // shown again; the line looks for its next input (step 5).
    void annulPassage(EventPtr &passage);
    // Alt+F3: annulled as by F1, and its input goes back to the front of the
    // line's buffer to be taken again, so the input counts once.
    void giveInputBack(EventPtr &passage);
    // F3 with another bib typed: the passage takes that bib and the entry is
    // asked again with F3 pending.
    void askAgainWithBib(EventPtr &passage, int bib, int pendingKey);
    // F3: the passage counts (sent, printed, its times) and an unnumbered
    // copy of its time on copyChannel is stored for the next athlete; the
    // copy, or the passage when the store refused it.
    EventPtr countAndCopyForNext(const EventPtr &passage, Result &result, qint64 copyChannel);
    // Return on 0 right after that copy: the copy is annulled.
    void annulCopy(EventPtr &copy);
    // F4 on the passage's own bib: sent and printed, then its time edited in
    // field; a changed time recalculates the ranking.
    void editPassageTime(EventPtr &passage, const char *field, quint64 keys);
    // A key that ended an entry and is not Return goes back to the key
    // buffer for the line's next entry.
    void pushBackKey(int key) const;

    // The passage's result: net, lap and run times.
    bool calcTimes(const EventPtr &passage, Result &result);
    // The printer's result line of a passage with a time: the run's whole
    // result when the program prints all net times, else the passage's own.
    void printPassageTime(const EventPtr &passage, const Result &result) const;
    void showPassageRank(Result &result);
    // The rank of bib's last passage in run.
    void showLastPassageRank(int bib, int run);
    // The passage is no longer bib's: its rank is purged and the bib's last
    // passage shown.
    void forgetPassage(const EventPtr &passage);
    void purge(int bib, int run, int logicalChannel);
    void redoRanking();
    // Every other text of the rank field goes here: it drops an owed rank.
    virtual void clearPassageRank();
    // The passage's time as its edit opens.
    virtual void showTimeToEdit(const EventPtr &passage) = 0;

    // A key waits to act on the passage again once its bib changed.
    bool m_hasPendingKey = false;
    int m_pendingKey = 0;
    // A copy of the last passage's time waits for the next athlete.
    bool m_copiedForNext = false;
    // The shown passage's rank, asked again when a calculation held it back.
    OwedRank m_rank;

private:
    // Annulled, its rank forgotten, sent and printed as annulled.
    void markAnnulled(EventPtr &passage);

    const Line m_line;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
