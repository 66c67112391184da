// The ASCII uploads of a PC or a text file: start groups, starting and
// autostart lists, swimming race lists and competitor lists. Each reader
// runs one block on the worker's thread, stores through the open race's
// models and ends with the steps that bring the race's views up to date.

#include "links/serialpathfinder.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/athlete.h"
#include "entities/wenloexception.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "links/serial.h"
#include "links/serialprogram.h"
#include "models/athleteslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/resultslistmodel.h"
#include "models/startinglistslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QDateTime>
#include <QUuid>

#include <cctype>
#include <cstring>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Lies above the byte range of 0 to 255, so it can't be mistaken for a character that was read.
constexpr int NOTHING_SIGNIFICANT = 0x200;
// A tick is 20 microseconds: 50000 make a second, 60 times that a minute and 3600 times that an
// hour. Five ticks are 1/10000 second and fifty a millisecond, which receiveList uses for its
// start times.
constexpr qint64 TICKS_PER_HOUR = 180000000LL;
constexpr qint64 TICKS_PER_MINUTE = 3000000LL;
constexpr qint64 TICKS_PER_SECOND = 50000LL;

// The leading digits of a token's first count characters.
unsigned tokenNumber(const char *token, int count)
{
    // A token without a leading digit gives 0, the same as a written zero, so a reader that
    // refuses 0 refuses both. Characters past count are ignored: with count 5, "123456" gives
    // 12345. The small counts also keep the value from overflowing.
    unsigned value = 0;
    for (int i = 0; i < count && std::isdigit(static_cast<unsigned char>(token[i])); ++i)
        value = value * 10 + unsigned(token[i] - '0');
    return value;
}

bool begins(const char *token, const char *marker)
{
    // A prefix match: "$STARTG1" passes for "$STARTG" too, while a token shorter than the marker
    // fails at its terminating zero.
    return std::strncmp(token, marker, std::strlen(marker)) == 0;
}

// Gregorian: 2100 is no leap year.
bool isLeapYear(unsigned year)
{
    // The 400-year rule brings 2000 back in, after the 100-year rule has excluded it.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

void formMessage(Application *application, const QString &text)
{
    if (application)
        emit application->showFormMessage(text);
}

} // namespace

// Here entries is the number of entries stored since the last run header, because receiveList
// raises it after a value has passed its checks. Ending the read loop is left to the caller.
void SerialPathFinder::showRecordError(const SerialPort &port, int entries, const QString &text)
{
    formMessage(application, text);
    Utils::showInfoMessage(text, 3000, ERROR_COLOR);
    serial->clearSerialBuffer(port.key);
    Utils::showInfoMessage(QStringLiteral("Record %1 not valid").arg(entries), 1500, ERROR_COLOR);
}

// The lead has already been taken from the port, so it is put at the front of receiveBuffer and
// the rest is read in behind it. The size leaves room for the lead and one byte more. Each call
// overwrites the previous token, so a caller must evaluate or copy that one first.
bool SerialPathFinder::readTokenAfter(const SerialPort &port, int lead, bool printable)
{
    receiveBuffer[0] = char(lead);
    return readToken(port, receiveBuffer + 1, RECEIVE_BUFFER_SIZE - 2, false, printable) != NOTHING_SIGNIFICANT;
}

// The form text arrives translated, while error is passed untranslated and goes through
// translated() here.
void SerialPathFinder::failUpload(const SerialPort &port, const QString &form, const char *error)
{
    formMessage(application, form);
    showReceiveError(port, translated(error));
}

// A state machine: 1 waits for "$STARTG", 2 takes groups, 0 ends the loop. In state 2 a 'G'
// announces a group number, and the numbers after it alternate as from and to of its ranges. "G 2
// 10 19 30 39" stores group 2 with the ranges 10 to 19 and 30 to 39. A missing model, bad data, a
// timeout, an exception or a stop request gives false.
bool SerialPathFinder::receiveGroups(const SerialPort &port)
{
    // The shared pointer is held for the whole block, which keeps the race object alive while the
    // raw model pointer taken from it is in use.
    const QSharedPointer<RunningRace> open = race();
    GroupsListModelEx *groups = open ? open->groupsModel : nullptr;
    if (!groups)
        return false;
    bool result = true;
    int state = 1;
    enum Next { GROUP, FROM, TO, NONE } next = NONE;
    unsigned group = 0;
    unsigned from = 0;
    unsigned ranges = 0;
    bool sawGroup = false;
    // Ends the loop through state. With deleteGroups the race's groups are emptied too, so no
    // half-received set remains; a timeout or a wrong first marker does this even before "$STARTG"
    // was seen.
    const auto fail = [&](const QString &form, bool deleteGroups) {
        failUpload(port, form, "UPLOAD GROUP ERROR");
        if (deleteGroups)
            groups->clearGroups();
        result = false;
        state = 0;
    };
    try {
        while (state != 0 && !isStopping()) {
            const int lead = readSignificantChar(port);
            if (lead == NOTHING_SIGNIFICANT) {
                fail(translated("Serial reception Time Out"), true);
                break;
            }
            // Before the block opens, the first '$' token has to be the start marker. Inside it,
            // an unreadable token ends the block as "$STOPG" does, but without the message, and
            // other markers are skipped.
            if (lead == '$') {
                const bool read = readTokenAfter(port, '$', false);
                if (state == 1) {
                    if (!read || !begins(receiveBuffer, "$STARTG")) {
                        fail(translated("Protocol error"), true);
                        break;
                    }
                    state = 2;
                    // The upload replaces the groups instead of adding to them, so the old ones go
                    // as soon as the start marker is in.
                    groups->clearGroups();
                    if (!isVirtual(port))
                        Utils::showInfoMessage(translated("START GROUP UPLOAD"), 1500, PROGRESS_COLOR);
                } else if (!read) {
                    state = 0;
                } else if (begins(receiveBuffer, "$STOPG")) {
                    state = 0;
                    if (!isVirtual(port))
                        Utils::showInfoMessage(translated("END GROUP UPLOAD"), 1500, PROGRESS_COLOR);
                }
                continue;
            }
            if (state != 2)
                continue;
            if (lead == 'G') {
                // The letter alone is handled here. Its number comes as the lead of a later pass,
                // and next tells that pass what the number means.
                next = GROUP;
                sawGroup = true;
                continue;
            }
            if (!std::isdigit(lead))
                continue;
            readTokenAfter(port, lead, false);
            // A group number keeps three digits and a range bound five, so next has to be right
            // before the token is converted.
            const unsigned value = tokenNumber(receiveBuffer, next == GROUP ? 3 : 5);
            // A number ahead of the first 'G' belongs to no group. Nothing has been stored since
            // "$STARTG" cleared the model, so there is nothing to delete.
            if (!sawGroup) {
                fail(translated("Group not valid!"), false);
                break;
            }
            if (next == GROUP) {
                if (value == 0) {
                    // The upload ends here, as a failure: the PC hears of it.
                    formMessage(application, translated("Group not valid!"));
                    result = false;
                    state = 0;
                    break;
                }
                group = value;
                ranges = 0;
                next = FROM;
            } else if (next == FROM || next == NONE) {
                // A zero as from ends the upload but keeps the ranges stored so far, whereas a
                // zero as to clears all groups through fail.
                if (value == 0) {
                    formMessage(application, translated("Group structure error") + QStringLiteral("\r\n")
                                                 + translated("data not valid!") + QStringLiteral("\r\n"));
                    result = false;
                    state = 0;
                    break;
                }
                from = value;
                next = TO;
            } else {
                if (value == 0) {
                    fail(translated("Group structure error ") + translated("data not valid      !"), true);
                    break;
                }
                ++ranges;
                formMessage(application, QStringLiteral("Group N.%1 #%2 from %3 to %4")
                                             .arg(group)
                                             .arg(ranges)
                                             .arg(from)
                                             .arg(value));
                // Group and range are passed counted from 0, though the upload and the message
                // count from 1: the second range of group 3 goes in as 2 and 1.
                groups->addGroup(1, group - 1, ranges - 1, translated("Group") + QLatin1Char(' ') + QString::number(group),
                                 from, value, false);
                // Back to FROM and not to GROUP, so the group can take further ranges until the
                // next 'G'.
                next = FROM;
            }
        }
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::SerialPathFinder::receiveGroups", __FILE__,
                                           __LINE__);
        result = false;
    }
    // These steps run after a failure too, because the groups may have been cleared or partly
    // stored by then and the views would go on showing the old set.
    groups->refresh();
    groups->sendNetData(false);
    if (open->realTimeRankingModel)
        open->realTimeRankingModel->redoRanking(false, false);
    emit groups->changedFromBackground();
    // A stop request leaves the loop without touching result, so it is asked for again here;
    // otherwise a cut-off upload would count as complete.
    return result && !isStopping();
}

// Uses the states of receiveGroups. Inside the block "MS" or "MG" announces a run number, and in
// an autostart block "DATE" announces day, month and year. Other numbers are entries: one bib each
// in a start list, five numbers each in an autostart list. "MS 2 15 16" in a start list adds bibs
// 15 and 16 to run 2. Entries stored before an error stay.
bool SerialPathFinder::receiveList(const SerialPort &port)
{
    const QSharedPointer<RunningRace> open = race();
    StartingListsListModelEx *lists = open ? open->startingListModel : nullptr;
    if (!lists)
        return false;
    bool result = true;
    int state = 1;
    bool autostart = false;
    bool runHeader = false;
    // Zero means that no run header has come yet. Headers are limited to 1 to 999, so it can't
    // clash with a real run.
    unsigned run = 0;
    int entries = 0;
    int rowIndex = 0;
    bool clearedRun = false;
    boost::optional<qint64> dateTicks;
    int dateField = -1; // 0 day, 1 month, 2 year while in date mode
    unsigned day = 0;
    unsigned month = 0;
    int timeField = 0;
    unsigned entryBib = 0;
    qint64 timeTicks = 0;
    const auto fail = [&](const QString &form) {
        failUpload(port, form, "UPLOAD START LIST ERROR");
        result = false;
        state = 0;
    };
    // The row index rises with each entry, so the order of arrival becomes the order within the
    // run. A repeated bib is not looked for here and takes an index of its own.
    const auto addEntry = [&](unsigned bib, const boost::optional<QDateTime> &start) {
        auto entry = Entities::EntityPtr<Entities::StartingList>::create();
        entry->setidRace(open->race());
        entry->setBibNumber(qlonglong(bib));
        entry->setRun(qlonglong(run));
        entry->setRowIndex(qlonglong(rowIndex++));
        if (start)
            entry->setStartTime(*start);
        lists->addElement(entry);
    };
    // For a bad value in a date or an entry, while fail serves errors of the block itself. It
    // merely sets the state, so the code after a call still runs until the loop tests state again.
    const auto recordError = [&](const QString &text) {
        showRecordError(port, entries, text);
        result = false;
        state = 0;
    };
    try {
        while (state != 0 && !isStopping()) {
            const int lead = readSignificantChar(port);
            if (lead == NOTHING_SIGNIFICANT) {
                fail(translated("Serial reception Time Out"));
                break;
            }
            if (lead == '$') {
                const bool read = readTokenAfter(port, '$', false);
                if (state == 1) {
                    if (read && (begins(receiveBuffer, "$STARTP") || begins(receiveBuffer, "$STARTA"))) {
                        autostart = begins(receiveBuffer, "$STARTA");
                        state = 2;
                        if (!isVirtual(port))
                            Utils::showInfoMessage(autostart ? translated("START AUTOSTART LIST UPLOAD")
                                                             : translated("START LIST UPLOAD"),
                                                   3000, PROGRESS_COLOR);
                    } else if (read && begins(receiveBuffer, "$CLEAR")) {
                        // The state stays 1, so a start marker can still follow the clearing.
                        clearStartLists(port);
                    } else {
                        fail(translated("Protocol error"));
                    }
                } else if (!read || begins(receiveBuffer, autostart ? "$STOPA" : "$STOPP")) {
                    // The other kind's stop marker is only one more token of this block.
                    state = 0;
                    if (read && !isVirtual(port))
                        Utils::showInfoMessage(autostart ? translated("END AUTOSTART LIST UPLOAD")
                                                         : translated("END START LIST UPLOAD"),
                                               3000, PROGRESS_COLOR);
                }
                continue;
            }
            if (state != 2)
                continue;
            if (lead == 'M') {
                readTokenAfter(port, 'M', false);
                if (!begins(receiveBuffer, "MS") && !begins(receiveBuffer, "MG")) {
                    fail(translated("Run number not valid!"));
                    break;
                }
                runHeader = true;
                entries = 0;
                continue;
            }
            if (lead == 'D') {
                // The rest of the token is taken in a start list as well, so that its letters
                // aren't read as new leads.
                readTokenAfter(port, 'D', false);
                if (!autostart)
                    continue;
                if (!begins(receiveBuffer, "DATE")) {
                    recordError(QStringLiteral(" Day number noy valid !"));
                    break;
                }
                dateField = 0;
                continue;
            }
            if (lead == 'G' || !std::isdigit(lead))
                continue;
            readTokenAfter(port, lead, false);
            const unsigned value = tokenNumber(receiveBuffer, 5);
            // Tested ahead of the date and the entries, so the number after "MS" or "MG" isn't
            // taken for a day or a bib.
            if (runHeader) {
                runHeader = false;
                formMessage(application, QString::asprintf("Run    N.= %3u", value));
                if (value == 0 || value > 999) {
                    fail(translated("Run number not valid!"));
                    break;
                }
                run = value;
                // New entries go behind those the run already has: with 7 as the highest index,
                // the first one gets 8.
                rowIndex = lists->maxStartListIndex(run) + 1;
                clearedRun = false;
                continue;
            }
            // Dates and entries both need a run header ahead of them.
            if (run == 0) {
                fail(translated("Run number not valid!"));
                break;
            }
            if (dateField >= 0) {
                if (dateField == 0) {
                    // No more than the upper limit can be judged yet, as the length of the month
                    // is still unknown. Day 31 of month 4 passes here and is refused once the year
                    // is in.
                    if (value > 31) {
                        recordError(QStringLiteral(" Day number noy valid !"));
                        break;
                    }
                    day = value;
                    dateField = 1;
                } else if (dateField == 1) {
                    if (value > 12 || value == 0) {
                        recordError(QStringLiteral(" Month not valid !"));
                        break;
                    }
                    month = value;
                    dateField = 2;
                } else {
                    if (value < 1999 || value > 2100) {
                        recordError(QStringLiteral(" Year not valid !"));
                        break;
                    }
                    static const unsigned lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
                    // February has 29 days in the table, and the leap year test takes the last one
                    // off again: 29 2 2024 passes, 29 2 2023 fails. The month was checked for 1 to
                    // 12 before, which keeps the index inside the table.
                    if (day == 0 || day > lengths[month - 1] || (month == 2 && day == 29 && !isLeapYear(value))) {
                        recordError(QStringLiteral(" Day not valid !"));
                        break;
                    }
                    // The date holds for the entries that follow, across run headers too, until
                    // another "DATE" replaces it.
                    dateTicks = DateTime::dateToTicks(DateFields{qint32(day), qint32(month), qint32(value)});
                    dateField = -1;
                }
                continue;
            }
            // Done at the first entry and not at the header, so a header without entries leaves
            // its run untouched. A repeated header makes the run be cleared again. Uploads from a
            // real port add to the run instead.
            if (isVirtual(port) && !clearedRun) {
                // A file replaces the runs that it holds.
                lists->clearStartingLists(run);
                // The index from the run header still counted the rows that were just cleared.
                rowIndex = lists->maxStartListIndex(run) + 1;
                clearedRun = true;
            }
            if (!autostart) {
                if (value == 0) {
                    recordError(QStringLiteral("BibNumber not valid"));
                    break;
                }
                ++entries;
                addEntry(value, boost::none);
                formMessage(application, QString::asprintf("Start = %d Number = %5u", entries, value));
                continue;
            }
            // An autostart entry: bib, hour, minutes, seconds, 1/10000.
            switch (timeField) {
            // A break in these cases leaves just the switch. After recordError the loop ends
            // because state is 0, so a sum made with a refused value reaches no entry.
            case 0:
                if (value == 0) {
                    recordError(QStringLiteral("BibNumber not valid"));
                    break;
                }
                entryBib = value;
                timeTicks = 0;
                break;
            case 1:
                if (value > 23)
                    recordError(QStringLiteral("Hour not valid !"));
                timeTicks += qint64(value) * TICKS_PER_HOUR;
                break;
            case 2:
                if (value > 59)
                    recordError(QStringLiteral("Minutes not valid !"));
                timeTicks += qint64(value) * TICKS_PER_MINUTE;
                break;
            case 3:
                if (value > 59)
                    recordError(QStringLiteral("Seconds not valid  !"));
                timeTicks += qint64(value) * TICKS_PER_SECOND;
                break;
            default: {
                // An autostart block without a "DATE" gets as far as this field and is refused
                // here, with the same message as a bad fraction.
                if (value > 9999 || !dateTicks) {
                    recordError(QStringLiteral("1/10000 not valid !      "));
                    break;
                }
                ++entries;
                // For 10:30:15 and 1234, the time is 1890750000 ticks and the fraction 6170.
                // Divided by 50 that makes 37815123 ms after midnight, with the last 0.4 ms
                // dropped. The date has to be in ticks since the Unix epoch for this to work.
                const qint64 ms = (qint64(value) * 5 + *dateTicks + timeTicks) / 50;
                // The uploaded date and time are local wall-clock time.
                QDateTime start = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
                // Changes the zone but not the clock reading: 10:30 UTC becomes 10:30 local time.
                // Converting with toLocalTime() would shift the start by the zone's offset.
                start.setTimeSpec(Qt::LocalTime);
                addEntry(entryBib, start);
                formMessage(application, QString::asprintf("Start = %d  Number = %5u", entries, entryBib));
                break;
            }
            }
            // The fifth number wraps the count to 0, the next entry's bib.
            timeField = state == 0 ? 0 : (timeField + 1) % 5;
        }
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::SerialPathFinder::receiveList", __FILE__,
                                           __LINE__);
        result = false;
    }
    // Reached after errors as well, since entries received before them remain in the list.
    lists->refreshList();
    if (open->nextStartingListModel)
        open->nextStartingListModel->refresh();
    if (SerialProgram::of(open.data()).startsFromList())
        Utils::postMessage(0, 9, QVariant(), QVariant());
    else
        Utils::postMessage(3, 2, QVariant(), QVariant());
    lists->sendNetData();
    return result && !isStopping();
}

// Takes the block's lines whole and leaves their parsing and storing to storeSwimmingRace. Unlike
// the other readers it looks up no race or model and has no refresh steps at its end.
bool SerialPathFinder::receiveListSwimmming(const SerialPort &port)
{
    bool result = true;
    int state = 1;
    const auto fail = [&](const QString &form) {
        failUpload(port, form, "UPLOAD START LIST ERROR");
        result = false;
        state = 0;
    };
    try {
        while (state != 0 && !isStopping()) {
            const int lead = readSignificantChar(port);
            if (lead == NOTHING_SIGNIFICANT) {
                fail(translated("Serial reception Time Out"));
                break;
            }
            if (lead == '$') {
                // An unreadable '$' token inside the block is passed over, whereas receiveList
                // ends its block on one.
                const bool read = readTokenAfter(port, '$', false);
                if (state == 1) {
                    if (!read || !begins(receiveBuffer, "$STARTP")) {
                        fail(translated("Protocol error"));
                        break;
                    }
                    state = 2;
                    if (!isVirtual(port))
                        Utils::showInfoMessage(translated("START LIST UPLOAD"), 1500, PROGRESS_COLOR);
                } else if (read && begins(receiveBuffer, "$STOPP")) {
                    state = 0;
                    if (!isVirtual(port))
                        Utils::showInfoMessage(translated("END START LIST UPLOAD"), 3000, PROGRESS_COLOR);
                }
                continue;
            }
            if (state != 2 || !(std::isdigit(lead) || lead == ','))
                continue;
            receiveBuffer[0] = char(lead);
            // Called directly because readTokenAfter passes false for the flag that has to be true
            // here.
            readToken(port, receiveBuffer + 1, RECEIVE_BUFFER_SIZE - 2, true, false);
            // A result of 0 means that the line was not stored, and one such line ends the upload.
            if (storeSwimmingRace(QByteArray(receiveBuffer), false) == 0) {
                fail(translated("Error received data"));
                break;
            }
        }
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::SerialPathFinder::receiveListSwimmming",
                                           __FILE__, __LINE__);
        result = false;
    }
    return result && !isStopping();
}

// Collects tokens in fields until a record is complete. The fourth field completes it at once; a
// record of three is complete when the next number or any '$' token arrives. In "7 FRA Lee 8 ITA
// Smith Ann", the 8 stores bib 7, and "Ann" stores bib 8.
bool SerialPathFinder::receiveRunners(const SerialPort &port)
{
    const QSharedPointer<RunningRace> open = race();
    AthletesListModelEx *athletes = open ? open->athletesModel : nullptr;
    if (!athletes)
        return false;
    bool result = true;
    int state = 1;
    unsigned entries = 0;
    QStringList fields; // bib, nation, name, given name
    // Returns without clearing when fewer than three fields are there, so a caller that wants to
    // drop such a rest must clear it. A four-field record with bib 0 is discarded.
    const auto store = [&] {
        if (fields.size() < 3)
            return;
        const unsigned bib = tokenNumber(fields.at(0).toLatin1().constData(), 5);
        QString surname;
        QString given;
        bool hasSurname = false;
        if (fields.size() >= 4) {
            if (bib == 0) {
                fields.clear();
                return;
            }
            given = QString(fields.at(3)).replace(QLatin1Char('_'), QLatin1Char(' '));
            surname = fields.at(2);
            hasSurname = true;
        } else {
            const QString &name = fields.at(2);
            // With three fields the name may hold both parts: "Lee Kim" gives surname "Lee" and
            // given name "Kim". Without a blank it all becomes the given name, underscores turned
            // into blanks, and no surname is set.
            const int blank = name.indexOf(QLatin1Char(' '));
            if (blank >= 0) {
                surname = name.left(blank);
                given = name.mid(blank + 1);
                hasSurname = true;
            } else {
                given = QString(name).replace(QLatin1Char('_'), QLatin1Char(' '));
            }
        }
        const QString nation = fields.at(1).left(3);
        auto athlete = Entities::EntityPtr<Entities::Athlete>::create();
        athlete->setidRace(open->race());
        // A fresh id for each record: uploading the same list again gives the athletes new ids.
        athlete->setidAthlete(QUuid::createUuid().toString(QUuid::WithoutBraces));
        athlete->setBibNumber(qlonglong(bib));
        // "XXX" in any case stands for no nation, so the field stays unset.
        if (nation.compare(QLatin1String("XXX"), Qt::CaseInsensitive) != 0)
            athlete->setNation(nation);
        athlete->setName(given);
        if (hasSurname)
            athlete->setSurname(surname);
        athletes->addSafe(athlete);
        fields.clear();
    };
    try {
        while (state != 0 && !isStopping()) {
            int lead = NOTHING_SIGNIFICANT;
            // Skipped characters and failed reads both use up one of the 199 tries, so a silent
            // port or a run of separators ends in the timeout below. Letters count as leads here,
            // since names and nations begin with them.
            for (int read = 0; read < 199 && !isStopping(); ++read) {
                char byte = 0;
                if (readUploadByte(port, byte) != 0)
                    continue;
                if (byte == '$' || std::isalnum(static_cast<unsigned char>(byte))) {
                    lead = static_cast<unsigned char>(byte);
                    break;
                }
            }
            if (lead == NOTHING_SIGNIFICANT) {
                // Athletes stored so far stay, but a three-field record still waiting for its end
                // is not stored.
                failUpload(port, translated("Serial communication Time Out"), "UPLOAD COMPETITOR LIST ERROR");
                result = false;
                break;
            }
            const bool read = readTokenAfter(port, lead, true);
            const QString token = QString::fromLatin1(receiveBuffer);
            if (lead == '$') {
                // Any other token before "$STARTL" is skipped, where the group and start list
                // readers would report a protocol error.
                if (state == 1) {
                    if (read && begins(receiveBuffer, "$STARTL")) {
                        state = 2;
                        entries = 0;
                        // The upload replaces the whole athlete list.
                        athletes->clearSafe();
                        if (!isVirtual(port))
                            Utils::showInfoMessage(translated("START COMPETITOR LIST UPLOAD"), 3000, PROGRESS_COLOR);
                    }
                    continue;
                }
                if (token == QLatin1String("$STOPL")) {
                    state = 0;
                    if (!isVirtual(port)) {
                        Utils::showInfoMessage(translated("END COMPETITOR LIST UPLOAD"), 3000, PROGRESS_COLOR);
                        // The count rises with a record's first field, so it already includes a
                        // three-field record that is stored just below.
                        Utils::showInfoMessage(translatedWithNumber("%u ATHLETES RECEIVED", entries), 3000, PROGRESS_COLOR);
                    }
                }
                store();
                // Drops a record of one or two fields, which store() leaves in place.
                fields.clear();
                continue;
            }
            if (state != 2)
                continue;
            // A number as second or third field doesn't start a new record; from three fields on
            // it does.
            if (std::isdigit(lead) && fields.size() >= 3)
                store();
            // A record has to begin with its bib, so stray words between records are dropped until
            // a number comes.
            if (fields.isEmpty()) {
                if (!std::isdigit(lead))
                    continue;
                ++entries;
                formMessage(application, QString::asprintf("Record N.= %u", entries));
            }
            fields << token;
            if (fields.size() == 4)
                store();
        }
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::SerialPathFinder::receiveRunners",
                                           __FILE__, __LINE__);
        result = false;
    }
    athletes->refreshList();
    // The views below show athlete data of their own and are brought up to date unless the program
    // uploads heats.
    if (!SerialProgram::of(open.data()).uploadsHeats()) {
        if (open->startingListModel)
            open->startingListModel->refreshAthleteList();
        if (open->nextStartingListModel)
            open->nextStartingListModel->refreshAthleteList();
        if (open->realTimeRankingModel)
            open->realTimeRankingModel->redoRanking(true, false);
        if (open->resultsModel)
            open->resultsModel->refreshAthleteList();
    }
    athletes->sendNetData();
    return result && !isStopping();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
