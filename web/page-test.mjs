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
const made = spawnSync(play, [scene, "--quiet", "--html", pagePath], { encoding: "utf8", stdio: ["ignore", "ignore", "pipe"] });
if (made.status === 2 && made.stderr.includes("built without the page's libraries")) skip(made.stderr.trim());
if (made.status !== 0) {
  console.error(made.stderr);
  console.error("FAILED: play --html exited " + made.status);
  process.exit(1);
}
// The page's frame N shows the world after frame N: the report of a run of N + 1 frames.
const reports = new Map();
function reportAt(f) {
  if (!reports.has(f)) {
    const file = path.join(outDir, "arena-" + (f + 1) + "-frames.json");
    execFileSync(play, [scene, "--quiet", "--frames", String(f + 1), "--report", file], { stdio: ["ignore", "ignore", "inherit"] });
    reports.set(f, JSON.parse(fs.readFileSync(file, "utf8")));
  }
  return reports.get(f);
}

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

  // Where the run changes: a machine's change of state and a numeric variable's change, each
  // at a frame the page's own data names, checked there and the frame before against the reports.
  const marks = await page.evaluate(() => {
    const { run } = window.playPage;
    const inside = (f) => f >= 30 && f <= run.frames - 2;
    const change = run.states.find(([f, m, to, from]) => inside(f) && from >= 0 && from !== to && run.machines[m].object);
    const value = run.values.find(([f, m, v]) => inside(f) && run.machines[m].object &&
                                  ["int", "float"].includes(run.machines[m].variables[v][1]));
    const named = (m) => ({ object: run.machines[m].object, name: run.machines[m].name });
    return { state: change && { frame: change[0], ...named(change[1]) },
             value: value && { frame: value[0], variable: run.machines[value[1]].variables[value[2]][0], ...named(value[1]) } };
  });
  check(marks.state !== undefined, "the arena's page has no change of state after frame 30");
  check(marks.value !== undefined, "the arena's page has no numeric variable change after frame 30");

  // Moves the scrubber as a hand would: its value, then the input event.
  async function scrub(f) {
    await page.$eval("#frame", (e, to) => {
      e.value = String(to);
      e.dispatchEvent(new Event("input", { bubbles: true }));
    }, f);
    check((await page.$eval("#frame-label", (e) => e.textContent)).startsWith("frame " + f + " "),
          "the frame's label does not say frame " + f);
  }
  const key = (m) => m.object + "/" + m.name;

  // Each running machine's active state as the graphs highlight it, against the report's.
  async function checkStates(f) {
    await scrub(f);
    const shown = await page.evaluate(() => {
      const { run } = window.playPage;
      const byLabel = new Map(run.machines.map((m) => [m.label, m.object + "/" + m.name]));
      const out = [];
      for (const node of document.querySelectorAll("svg.graph g.node.active"))
        for (const label of node.dataset.machines.split("\n")) out.push(byLabel.get(label) + " " + node.dataset.state);
      return out.sort();
    });
    const expected = reportAt(f).machines.filter((m) => m.running && m.activeState !== null)
      .map((m) => key(m) + " " + m.activeState).sort();
    check(expected.length > 0, "the report at frame " + f + " has no running machine");
    check(JSON.stringify(shown) === JSON.stringify(expected),
          "highlighted states at frame " + f + ":\n  page:   " + shown.join(", ") + "\n  report: " + expected.join(", "));
    return expected;
  }

  // Every variable the page shows for the selected machine, against the report's.
  async function checkVariables(f, machine) {
    await scrub(f);
    const reported = reportAt(f).machines.find((m) => key(m) === key(machine));
    check(reported !== undefined, "the report at frame " + f + " has no machine " + key(machine));
    if (!reported) return [];
    const shownValues = new Map(await page.$$eval("#variable-table tr[data-variable]",
      (rows) => rows.map((r) => [r.dataset.variable, r.querySelector("td.value").textContent])));
    for (const v of reported.variables) {
      const text = shownValues.get(v.name);
      const same = typeof v.value === "number"
        ? Math.abs(Number(text) - v.value) <= 1e-4 * Math.max(1, Math.abs(v.value))
        : text === (typeof v.value === "string" ? v.value : JSON.stringify(v.value));
      check(same, key(machine) + " variable " + v.name + " at frame " + f + ": page shows " + text +
            ", the report has " + JSON.stringify(v.value));
    }
    return reported.variables;
  }

  // Each object's ring in the view from above, where the report puts the object (objects whose
  // path is their own; the pool's shells share one).
  async function checkObjects(f) {
    await scrub(f);
    const rings = await page.evaluate(() => {
      const { view } = window.playPage.run;
      return { view, rings: [...document.querySelectorAll("#now g.object")].filter((g) => g.style.display !== "none")
        .map((g) => [g.querySelector("title").textContent, Number(g.querySelector("circle").getAttribute("cx")),
                     Number(g.querySelector("circle").getAttribute("cy"))]) };
    });
    const count = (list, p) => list.filter((x) => x === p).length;
    const reported = reportAt(f).objects;
    const paths = reported.map((o) => o.path);
    let compared = 0;
    for (const o of reported) {
      const same = rings.rings.filter((r) => r[0] === o.path);
      if (count(paths, o.path) !== 1 || same.length !== 1) continue;
      const { minX, maxZ, scale, margin } = rings.view;
      const x = (o.position[0] - minX) * scale + margin, y = (maxZ - o.position[2]) * scale + margin;
      check(Math.abs(same[0][1] - x) < 0.2 && Math.abs(same[0][2] - y) < 0.2,
            o.path + " at frame " + f + " is drawn at " + same[0][1] + ", " + same[0][2] + ", not " + x.toFixed(1) + ", " + y.toFixed(1));
      ++compared;
    }
    check(compared > 10, "only " + compared + " objects compared at frame " + f);
  }

  for (const f of [frame, ...(marks.state ? [marks.state.frame - 1, marks.state.frame] : [])]) await checkStates(f);
  for (const f of [frame, 61]) await checkObjects(f);
  if (marks.state) {
    const before = reportAt(marks.state.frame - 1).machines.find((m) => key(m) === key(marks.state));
    const after = reportAt(marks.state.frame).machines.find((m) => key(m) === key(marks.state));
    check(before && after && before.activeState !== after.activeState,
          key(marks.state) + " changes state at frame " + marks.state.frame + " in the page, not in the reports");
  }
  if (marks.value) {
    await page.evaluate((object, name) => {
      const i = window.playPage.run.machines.findIndex((m) => m.object === object && m.name === name);
      document.querySelector('#machines li[data-machine="' + i + '"]').click();
    }, marks.value.object, marks.value.name);
    const before = await checkVariables(marks.value.frame - 1, marks.value);
    const after = await checkVariables(marks.value.frame, marks.value);
    const valueOf = (vars) => JSON.stringify((vars.find((v) => v.name === marks.value.variable) || {}).value);
    check(valueOf(before) !== valueOf(after), key(marks.value) + " " + marks.value.variable + " changes at frame " +
          marks.value.frame + " in the page, not in the reports");
    await checkVariables(frame, marks.value);
    check(await page.$$eval(".plot", (p) => p.length) > 0, "no plot of " + key(marks.value));
  }

  // A click on a highlighted state selects a machine in it.
  const clicked = await page.evaluate(() => {
    const node = document.querySelector('figure[data-definition="Player/Combat"] g.node.active');
    if (!node) return null;
    node.dispatchEvent(new MouseEvent("click", { bubbles: true }));
    return [node.dataset.machines, document.getElementById("variables-title").textContent];
  });
  check(clicked !== null && clicked[1] === "Variables of " + clicked[0].split("\n")[0],
        "a click on Player/Combat's state selects " + (clicked && clicked[1]));

  // The search keeps the trace lines and machines that name what is searched for.
  await page.type("#search", "Shell");
  const searched = await page.evaluate(() => {
    const shown = (e) => e.style.display !== "none";
    const lines = [...document.querySelectorAll("#trace .line")];
    const machines = [...document.querySelectorAll("#machines li")];
    return {
      lines: lines.length,
      shown: lines.filter(shown).map((e) => e.textContent),
      machines: machines.filter(shown).map((e) => e.textContent),
    };
  });
  check(searched.shown.length > 0 && searched.shown.length < searched.lines,
        "searching Shell shows " + searched.shown.length + " of " + searched.lines + " trace lines");
  check(searched.shown.every((t) => t.includes("Shell")), "a trace line without Shell is shown");
  check(searched.machines.length > 0 && searched.machines.every((t) => t.includes("Shell")),
        "the machines shown for Shell: " + searched.machines.join(", "));
  await page.$eval("#search", (e) => {
    e.value = "";
    e.dispatchEvent(new Event("input", { bubbles: true }));
  });

  // Play runs the frames on, pause stops them.
  await page.click("#play");
  await page.waitForFunction((f) => Number(document.body.dataset.frame) > f, { timeout: 10000 }, frame);
  await page.click("#play");
  const paused = await page.evaluate(() => document.body.dataset.frame);
  await new Promise((done) => setTimeout(done, 200));
  check(await page.evaluate(() => document.body.dataset.frame) === paused, "the frames run on after pause");

  // A trace line links to its frame.
  const line = await page.$eval("#trace .line:last-child", (e) => [e.dataset.frame, e.querySelector("a").getAttribute("href")]);
  await page.click("#trace .line:last-child a");
  await page.waitForFunction((f) => document.body.dataset.frame === f, {}, line[0]);
  check(line[1] === "#frame=" + line[0], "the last trace line links to " + line[1] + ", not its frame " + line[0]);
  // Every scene of the repository (those that load others too) gives a page that shows each of
  // its frames without an error.
  const scenes = fs.readdirSync(path.join(root, "scenes")).filter((f) => f.endsWith(".json")).sort();
  for (const name of scenes) {
    const file = path.join(outDir, "scene-" + path.basename(name, ".json") + ".html");
    const r = spawnSync(play, [path.join(root, "scenes", name), "--quiet", "--html", file], { stdio: "ignore" });
    check(r.status === 0, name + ": play --html exited " + r.status);
    if (r.status !== 0) continue;
    const other = await browser.newPage();
    const problems = [];
    other.on("pageerror", (e) => problems.push(String(e)));
    await other.goto(pathToFileURL(file).href, { waitUntil: "load" });
    await other.evaluate(() => {
      const { run, setFrame, select } = window.playPage;
      for (let m = 0; m < run.machines.length; ++m) select(m);
      for (let f = 0; f < run.frames; f += 7) setFrame(f);
      setFrame(run.frames - 1);
    });
    check(problems.length === 0, name + ": the page reported " + problems.join("; "));
    await other.close();
  }

  await scrub(frame);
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
