-- RawEventsDB: the journal of raw timing inputs, one row per input, kept until its race is closed.
-- The runner splits this text at every semicolon and runs each piece. Inside a statement a caret
-- stands for a semicolon, so the trigger below stays whole. Keep both characters out of comments.
SELECT 1;
PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE [RawEvents] (
  [idRawEvent] uniqueidentifier NOT NULL
, [idRace] uniqueidentifier NOT NULL
, [RowIndex] bigint NOT NULL DEFAULT (-1)
, [BibNumber] bigint NOT NULL
, [Ticks] bigint NOT NULL
, [TicksAux] bigint NULL
, [PhysicalChannel] bigint NOT NULL
, [LogicalChannel] bigint NOT NULL
, [Penalty] double NULL
, [RadioSpeed] bigint NULL
, [Aux] bigint NULL
, [Flag] bigint NOT NULL
, [DeviceId] bigint NULL
, CONSTRAINT [sqlite_autoindex_RawEvents_1] PRIMARY KEY ([idRawEvent])
);
CREATE TRIGGER [RawEventsRowIndex] AFTER INSERT ON [RawEvents]
BEGIN
  UPDATE [RawEvents] SET [RowIndex] = new.rowid WHERE [idRawEvent] = new.[idRawEvent]^
END;
COMMIT;
