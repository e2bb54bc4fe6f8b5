// The page of `play --html` in a real browser: Debian's Chromium, headless, driven through its
// DevTools protocol by puppeteer-core. It plays the arena, opens its page, moves the scrubber to a
// frame and checks the highlighted states and the selected machine's shown variables against the
// report of a run stopped at that frame; the screenshot is kept in OUT_DIR.
//
//   node web/page-test.mjs PLAY OUT_DIR
//
// Exits 77 (skipped, with the reason) when Chromium or the npm packages are missing, unless
// PAGE_TEST_REQUIRED is set (CI), when that fails instead.
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.dirname(here);
const [play, outDir] = process.argv.slice(2);
if (!play || !outDir) {
  console.error("usage: node web/page-test.mjs PLAY OUT_DIR");
  process.exit(2);
}

function skip(why) {
  if (process.env.PAGE_TEST_REQUIRED) {
    console.error("page test: " + why);
    process.exit(1);
  }
  console.log("page test skipped: " + why);
  process.exit(77);
}

const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
if (!fs.existsSync(chromium)) skip(chromium + " is not installed (apt-get install chromium; scripts/install-deps.sh does)");
let puppeteer;
try {
  puppeteer = (await import("puppeteer-core")).default;
} catch {
  skip("puppeteer-core is not installed in web/node_modules (scripts/install-deps.sh runs npm ci)");
}

const scene = path.join(root, "scenes/arena/arena.json");
const frame = 150;  // the arena's patrols, guns and player are all busy by then
fs.mkdirSync(outDir, { recursive: true });
const pagePath = path.join(outDir, "arena.html");
const runPlay = (...args) => execFileSync(play, [scene, "--quiet", ...args], { stdio: ["ignore", "ignore", "inherit"] });
const made = spawnSync(play, [scene, "--quiet", "--html", pagePath], { encoding: "utf8", stdio: ["ignore", "ignore", "pipe"] });
if (made.status === 2 && made.stderr.includes("built without the page's libraries")) skip(made.stderr.trim());
if (made.status !== 0) {
  console.error(made.stderr);
  console.error("FAILED: play --html exited " + made.status);
  process.exit(1);
}
const reportAt = (frames) => {
  const file = path.join(outDir, "arena-" + frames + "-frames.json");
  runPlay("--frames", String(frames), "--report", file);
  return JSON.parse(fs.readFileSync(file, "utf8"));
};
// The page's frame N shows the world after frame N: the report of a run of N + 1 frames.
const atFrame = reportAt(frame + 1);
const atStart = reportAt(1);

let failures = 0, checks = 0;
function check(ok, what) {
  ++checks;
  if (!ok) {
    ++failures;
    console.error("FAILED: " + what);
  }
}

const size = fs.statSync(pagePath).size;
check(size <= 2 * 1024 * 1024, "the arena's page is " + size + " bytes, more than 2 MB");

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1600, height: 1400 });
  const fetched = [];
  page.on("request", (r) => {
    if (!r.url().startsWith("file:") && !r.url().startsWith("data:")) fetched.push(r.url());
  });
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
  const started = Date.now();
  await page.goto(pathToFileURL(pagePath).href, { waitUntil: "load" });
  await page.waitForFunction(() => window.playPage !== undefined);
  console.log("page test: " + size + " bytes, shown in " + (Date.now() - started) + " ms");
  check(errors.length === 0, "the page reported errors: " + errors.join("; "));

  // Move the scrubber as a hand would: its value, then the input event.
  await page.$eval("#frame", (e, f) => {
    e.value = String(f);
    e.dispatchEvent(new Event("input", { bubbles: true }));
  }, frame);
  check((await page.$eval("#frame-label", (e) => e.textContent)).startsWith("frame " + frame + " "),
        "the frame's label does not say frame " + frame);

  // Each running machine's active state, as the graphs highlight it, per object and machine name.
  const shown = await page.evaluate(() => {
    const { run } = window.playPage;
    const byLabel = new Map(run.machines.map((m) => [m.label, m.object + "/" + m.name]));
    const out = [];
    for (const node of document.querySelectorAll("svg.graph g.node.active"))
      for (const label of node.dataset.machines.split("\n")) out.push(byLabel.get(label) + " " + node.dataset.state);
    return out.sort();
  });
  const expected = atFrame.machines.filter((m) => m.running && m.activeState !== null)
    .map((m) => m.object + "/" + m.name + " " + m.activeState).sort();
  check(expected.length > 0, "the report at frame " + frame + " has no running machine");
  check(JSON.stringify(shown) === JSON.stringify(expected),
        "highlighted states at frame " + frame + ":\n  page:   " + shown.join(", ") + "\n  report: " + expected.join(", "));

  // A machine whose numeric variable changed between the first frame and this one: select it and
  // compare every variable the page shows with the report's.
  const startOf = new Map(atStart.machines.map((m) => [m.object + "/" + m.name, m]));
  const changed = atFrame.machines.find((m) => m.variables.some((v) => {
    const before = startOf.get(m.object + "/" + m.name);
    const was = before && before.variables.find((b) => b.name === v.name);
    return (v.kind === "int" || v.kind === "float") && was && was.value !== v.value;
  }));
  check(changed !== undefined, "no machine's numeric variable changed by frame " + frame);
  if (changed) {
    const picked = await page.evaluate((object, name) => {
      const i = window.playPage.run.machines.findIndex((m) => m.object === object && m.name === name);
      const item = document.querySelector('#machines li[data-machine="' + i + '"]');
      if (item) item.click();
      return i;
    }, changed.object, changed.name);
    check(picked >= 0, "the page has no machine " + changed.object + "/" + changed.name);
    const values = await page.$$eval("#variable-table tr[data-variable]",
                                     (rows) => rows.map((r) => [r.dataset.variable, r.querySelector("td.value").textContent]));
    const shownValues = new Map(values);
    for (const v of changed.variables) {
      const text = shownValues.get(v.name);
      const same = typeof v.value === "number"
        ? Math.abs(Number(text) - v.value) <= 1e-4 * Math.max(1, Math.abs(v.value))
        : text === (typeof v.value === "string" ? v.value : JSON.stringify(v.value));
      check(same, changed.object + "/" + changed.name + " variable " + v.name + " at frame " + frame + ": page shows " +
            text + ", the report has " + JSON.stringify(v.value));
    }
    check(await page.$$eval(".plot", (p) => p.length) > 0, "no plot of " + changed.object + "/" + changed.name);
  }

  // A trace line links to its frame.
  const line = await page.$eval("#trace .line:last-child", (e) => [e.dataset.frame, e.querySelector("a").getAttribute("href")]);
  await page.click("#trace .line:last-child a");
  await page.waitForFunction((f) => document.body.dataset.frame === f, {}, line[0]);
  check(line[1] === "#frame=" + line[0], "the last trace line links to " + line[1] + ", not its frame " + line[0]);
  await page.$eval("#frame", (e, f) => {
    e.value = String(f);
    e.dispatchEvent(new Event("input", { bubbles: true }));
  }, frame);

  await page.evaluate(() => window.scrollTo(0, 0));
  const shot = path.join(outDir, "arena-frame-" + frame + ".png");
  await page.screenshot({ path: shot, fullPage: true });
  console.log("page test: screenshot " + shot);
  check(fetched.length === 0, "the page fetched " + fetched.join(", "));
} finally {
  await browser.close();
}
console.log("page test: " + (checks - failures) + " passed, " + failures + " failed");
process.exit(failures ? 1 : 0);
