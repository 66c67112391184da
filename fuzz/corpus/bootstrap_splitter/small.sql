-- A script in the form the runner splits.
SELECT 1;
PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE [A] ([a] text);
CREATE TRIGGER [T] AFTER INSERT ON [A]
BEGIN
DELETE FROM [A];
END;
COMMIT;
