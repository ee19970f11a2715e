// Runs the glTF validator on one file and prints its report in short:
//
//   node validate.js MODULES_FOLDER FILE
//
// MODULES_FOLDER is where scripts/install-gltf-validator installed the
// validator. Prints the issue counts, every issue (up to the validator's
// limit) and the asset's summary; status 1 when the validator reports an
// error or cannot read the file, 2 for a wrong command line.
"use strict";

const fs = require("fs");
const path = require("path");

if (process.argv.length !== 4) {
  console.error("usage: node validate.js MODULES_FOLDER FILE");
  process.exit(2);
}
const validator = require(path.join(path.resolve(process.argv[2]), "gltf-validator"));
const file = process.argv[3];
const bytes = fs.readFileSync(file);

// The counts the validator's summary lacks, from the binary file's JSON chunk.
function jsonChunk(data) {
  const length = data.readUInt32LE(12);
  return JSON.parse(data.subarray(20, 20 + length).toString("utf8"));
}

const severities = ["error", "warning", "info", "hint"];

validator.validateBytes(new Uint8Array(bytes), { uri: path.basename(file), maxIssues: 100 }).then(
  (report) => {
    const issues = report.issues;
    console.log(`validator ${report.validatorVersion}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
                `${issues.numInfos} infos, ${issues.numHints} hints`);
    for (const message of issues.messages)
      console.log(`  ${severities[message.severity]} ${message.code} ${message.pointer || ""}: ${message.message}`);
    const gltf = jsonChunk(bytes);
    const primitives = (gltf.meshes || []).reduce((n, mesh) => n + mesh.primitives.length, 0);
    const info = report.info;
    console.log(`asset: ${(gltf.meshes || []).length} meshes, ${info.materialCount} materials, ` +
                `${(gltf.nodes || []).length} nodes, ${primitives} primitives, ${info.totalVertexCount} vertices, ` +
                `${info.totalTriangleCount} triangles, ${(gltf.images || []).length} images, ` +
                `${info.drawCallCount} draw calls`);
    console.log(`extensions used: ${(info.extensionsUsed || []).join(", ") || "none"}`);
    process.exit(issues.numErrors > 0 ? 1 : 0);
  },
  (error) => {
    console.log(`validator cannot read ${file}: ${error}`);
    process.exit(1);
  });
