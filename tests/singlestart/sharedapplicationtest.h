#pragma once
// The base of the single-start test classes whose rows open races: the rows
// of a class open their races one after the other in one application, kept
// from initTestCase to cleanupTestCase (SingleStartRace::KeptApplication).

#include "singlestartfixture.h"

#include <QObject>

#include <memory>

namespace SingleStartTest {

class SharedApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

private:
    std::unique_ptr<SingleStartRace::KeptApplication> m_application;
};

} // namespace SingleStartTest
