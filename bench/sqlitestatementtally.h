#pragma once
// Counts every statement SQLite starts in this process, on every connection
// (the race file, the raw-events journal, whatever path reaches them): a
// trace hook that SQLite puts on each connection it opens once install has
// run, so install before any database opens. A trigger's own statements are
// part of the statement that fires it and are not counted.
//
// With byText on, each statement is also counted by its thread and text
// (the SQL as prepared), to see which ones a stored impulse repeats.
//
// Thread rules: the counts are atomics, read from any thread; the counts by
// text are under a mutex.

#include <sqlite3.h>

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

class SqliteStatementTally
{
public:
    struct Counts
    {
        long reads = 0;
        long writes = 0;
        // BEGIN, COMMIT, SAVEPOINT, RELEASE, ROLLBACK.
        long transactions = 0;
        long pragmas = 0;
        // Of all these, the ones on the raw-events journal.
        long journal = 0;
        long total() const { return reads + writes + transactions + pragmas; }
        Counts operator-(const Counts &before) const
        {
            return {reads - before.reads, writes - before.writes, transactions - before.transactions,
                    pragmas - before.pragmas, journal - before.journal};
        }
    };

    static void install() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&onOpen)); }

    static void countByText(bool on) { state().byTextOn = on; }

    // "thread: statement" with its count so far.
    static std::map<std::string, long> byText()
    {
        State &s = state();
        std::lock_guard<std::mutex> lock(s.byTextMutex);
        return s.byText;
    }

    static Counts counts()
    {
        const State &s = state();
        return {s.reads.load(), s.writes.load(), s.transactions.load(), s.pragmas.load(), s.journal.load()};
    }

private:
    struct State
    {
        std::atomic<long> reads{0};
        std::atomic<long> writes{0};
        std::atomic<long> transactions{0};
        std::atomic<long> pragmas{0};
        std::atomic<long> journal{0};
        std::atomic<bool> byTextOn{false};
        std::mutex byTextMutex;
        std::map<std::string, long> byText;
    };

    static State &state()
    {
        static State s;
        return s;
    }

    static int onOpen(sqlite3 *db, const char **, const void *)
    {
        const char *file = sqlite3_db_filename(db, "main");
        static int journalMark = 1;
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &onStatement,
                         file && std::strstr(file, "RawEvents") ? &journalMark : nullptr);
        return SQLITE_OK;
    }

    static bool startsWith(const char *sql, const char *word)
    {
        while (*sql == ' ' || *sql == '\n' || *sql == '\t')
            ++sql;
        return strncasecmp(sql, word, std::strlen(word)) == 0;
    }

    static void countText(State &s, const char *sql)
    {
        char thread[16] = {};
        pthread_getname_np(pthread_self(), thread, sizeof thread);
        std::string key = std::string(thread) + ": " + sql;
        std::lock_guard<std::mutex> lock(s.byTextMutex);
        ++s.byText[key];
    }

    static int onStatement(unsigned, void *journal, void *statement, void *text)
    {
        const char *sql = static_cast<const char *>(text);
        // A trigger's statements come as "-- TRIGGER name".
        if (!sql || std::strncmp(sql, "--", 2) == 0)
            return 0;
        State &s = state();
        if (journal)
            ++s.journal;
        if (s.byTextOn)
            countText(s, sql);
        if (startsWith(sql, "BEGIN") || startsWith(sql, "COMMIT") || startsWith(sql, "END")
            || startsWith(sql, "SAVEPOINT") || startsWith(sql, "RELEASE") || startsWith(sql, "ROLLBACK"))
            ++s.transactions;
        else if (startsWith(sql, "PRAGMA"))
            ++s.pragmas;
        else if (sqlite3_stmt_readonly(static_cast<sqlite3_stmt *>(statement)))
            ++s.reads;
        else
            ++s.writes;
        return 0;
    }
};
