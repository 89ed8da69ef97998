// The yardstick of report_build: renders the report of a delimited data
// file (a table row and a paragraph a record) with docxtemplater and pizzip,
// as their usage documentation shows. Reads the file's records the way the
// benchmark writes them: "#" header lines, then one record a line, fields
// separated by commas.
//
//   node report_docxtemplater.js template.docx records.dat report.docx [folder]
//
// With a folder (the template of the sample's shape), a record also tells
// whether it is of steel (one of its fields, its material, says "steel"),
// and the folder's files are listed as "files", each with its "name" and
// "records".
//
// Exits with 1 and a message when a file cannot be read or written or the
// template does not render.
"use strict";
const fs = require("fs");
const path = require("path");
const PizZip = require("pizzip");
const Docxtemplater = require("docxtemplater");

function readRecords(file, sample) {
  const records = [];
  for (const line of fs.readFileSync(file, "utf8").split("\n")) {
    if (line === "" || line.startsWith("#")) continue;
    const fields = line.split(",");
    const record = { Position: records.length + 1 };
    fields.forEach((value, i) => { record["Field" + String(i + 1).padStart(2, "0")] = value; });
    if (sample) record.steel = fields.includes("steel");
    records.push(record);
  }
  return records;
}

function readData(data, folder) {
  if (!folder) return { records: readRecords(data, false) };
  const files = fs.readdirSync(folder).sort().map((name) => ({ name, records: readRecords(path.join(folder, name), true) }));
  return { records: readRecords(data, true), files };
}

function main([template, data, out, folder]) {
  const zip = new PizZip(fs.readFileSync(template, "binary"));
  const doc = new Docxtemplater(zip, { paragraphLoop: true, linebreaks: true });
  doc.render(readData(data, folder));
  fs.writeFileSync(out, doc.getZip().generate({ type: "nodebuffer", compression: "DEFLATE" }));
}

try {
  main(process.argv.slice(2));
} catch (e) {
  console.error("report_docxtemplater: " + e.message);
  process.exit(1);
}
