#pragma once
// Fixed texts that several places must agree on: file-name parts, the default
// schema script, JSON command names and the start light's sequence identifiers.
// One object each, defined in globalconstants.cpp and built when this library
// loads, so they are ready before any static object of the layers above reads
// them. Comparisons with them are exact and case-sensitive.

#include <QString>

// Race-database and settings file names.
extern const QString SETTINGS_EXTENSION;      // "vek": suffix of the XML settings files
extern const QString DATABASE_BASE_NAME;      // "HalvoDB": race files are HalvoDB*.hdb
extern const QString DATABASE_EXTENSION;      // "hdb"
extern const QString DEFAULT_DATABASE_SCRIPT; // ":/HalvoDB.sql", when "DATABASE_SCRIPT" holds no value

// Command names of the JSON messages of the PC-to-PC link, the serial receiver and the start clock.
extern const QString JSON_CMD_ACK;
extern const QString JSON_CMD_COMMANDS;
extern const QString JSON_CMD_SEMA_ACK;
extern const QString JSON_CMD_SEMA_ERROR;
extern const QString JSON_CMD_SEMA;
extern const QString JSON_CMD_EVENTS;
extern const QString JSON_CMD_GROUPS;
extern const QString JSON_CMD_STARTING_LISTS;
extern const QString JSON_CMD_ATHLETES;
extern const QString JSON_CMD_GROUP_BIBS;
extern const QString JSON_CMD_DISPLAYBOARDS;
extern const QString JSON_CMD_RUN_DEFINITIONS;
extern const QString JSON_CMD_DUAL_TIMER_ITEMS;

// Identifiers of the start light's built-in sequences, one per SemaEnum::SemaSequenceType 0..8.
extern const QString SEQUENCE_ID_ALPINE_SKI;
extern const QString SEQUENCE_ID_NORDIC_SKI;
extern const QString SEQUENCE_ID_RALLY;
extern const QString SEQUENCE_ID_SHAKEDOWN;
extern const QString SEQUENCE_ID_PERSONAL_1;
extern const QString SEQUENCE_ID_PERSONAL_2;
extern const QString SEQUENCE_ID_PERSONAL_3;
extern const QString SEQUENCE_ID_UPHILL_NO_COUNTDOWN;
extern const QString SEQUENCE_ID_UPHILL_COUNTDOWN;

// Identifier and name under which the start light hands the starting list to the start clock.
extern const QString START_CLOCK_LIST_ID;
extern const QString START_CLOCK_LIST_NAME;
