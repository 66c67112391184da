#pragma once
// The query plans of the statements a piece of work runs, for the
// benchmarks: each SELECT it ran on the calling thread's race connection is
// explained (EXPLAIN QUERY PLAN, parameters unbound: plans do not depend on
// their values here) and printed as an indented tree.

#include "orm/database.h"
#include "orm/statementlog.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <cstdio>
#include <functional>

struct BenchPlan
{
    static void print(const char *name, const std::function<void()> &work)
    {
        using namespace Wenlo::Vek3;
        std::printf("\n%s\n", name);
        QStringList statements;
        {
            Orm::StatementLog log;
            work();
            statements = log.statements(QStringLiteral("SELECT")) + log.statements(QStringLiteral("WITH"));
        }
        for (const QString &sql : statements) {
            QSqlQuery explain(Orm::Database::instance().database());
            explain.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            QRegularExpressionMatchIterator placeholders =
                QRegularExpression(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*")).globalMatch(sql);
            while (placeholders.hasNext())
                explain.bindValue(placeholders.next().captured(), QVariant());
            if (!explain.exec()) {
                std::printf("  (no plan: %s)\n", qPrintable(explain.lastError().text()));
                continue;
            }
            QHash<int, int> depth;
            while (explain.next()) {
                const int id = explain.value(0).toInt();
                const int level = depth.value(explain.value(1).toInt(), -1) + 1;
                depth.insert(id, level);
                std::printf("  %s%s\n", QByteArray(2 * level, ' ').constData(), qPrintable(explain.value(3).toString()));
            }
        }
        std::fflush(stdout);
    }
};
