-- The address book's table, as the preparation step, the tests and the
-- benchmark make it. The program itself never creates it.
CREATE TABLE book (
  id INTEGER PRIMARY KEY,
  "Name" TEXT,
  "Address" TEXT,
  "Telephone#" TEXT,
  "Email Address" TEXT,
  "Website Address" TEXT
);
