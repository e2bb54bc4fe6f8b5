// The page of `play --html`: reads the run's data (the JSON in #run) and shows any frame of it.
// The graphs are laid out by dagre, the plots drawn by uPlot; both are inlined into the page with
// this script, so nothing is fetched. docs/player.md describes the data.
(function () {
  "use strict";
  const run = JSON.parse(document.getElementById("run").textContent);
  const names = run.names;
  const frames = Math.max(run.frames, 1);
  const SVG = "http://www.w3.org/2000/svg";

  // ---- the run, indexed ----

  // Per machine: its state changes as [frame, state], in order.
  const stateChanges = run.machines.map(() => []);
  for (const [frame, m, state] of run.states) stateChanges[m].push([frame, state]);
  // Per machine and variable: its values as [frame, value], in order.
  const valueChanges = run.machines.map((m) => m.variables.map(() => []));
  for (const [frame, m, v, value] of run.values) valueChanges[m][v].push([frame, value]);
  // Per machine: whether it runs (its object active and enabled), as [frame, running].
  const runningChanges = run.machines.map(() => []);
  for (const [frame, m, running] of run.running) runningChanges[m].push([frame, running]);
  const positionChanges = run.objects.map(() => []);
  for (const [frame, o, x, z] of run.positions) positionChanges[o].push([frame, x, z]);

  // The last entry of `list` (ordered by frame) at or before `frame`, or undefined.
  function at(list, frame) {
    let lo = 0, hi = list.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (list[mid][0] <= frame) lo = mid + 1;
      else hi = mid;
    }
    return lo > 0 ? list[lo - 1] : undefined;
  }
  const alive = (m, f) => m.from <= f && (m.to < 0 || f < m.to);
  // The machine's state at frame f (-1 none), whether it runs or not.
  function heldState(mi, f) {
    const m = run.machines[mi];
    if (!alive(m, f)) return -1;
    const s = at(stateChanges[mi], f);
    return s ? s[1] : -1;
  }
  function running(mi, f) {
    const r = at(runningChanges[mi], f);
    return alive(run.machines[mi], f) && r !== undefined && r[1];
  }
  // The state a running machine is in at frame f, or -1.
  const stateOf = (mi, f) => (running(mi, f) ? heldState(mi, f) : -1);
  function stateName(mi, s) {
    return s < 0 ? "" : run.definitions[run.machines[mi].definition].states[s];
  }
  function show(value) {
    return typeof value === "string" ? value : JSON.stringify(value);
  }

  // Every happening as a trace line, in order, and the rows of each frame.
  const lines = [];
  const byFrame = new Map();
  function frameRows(f) {
    if (!byFrame.has(f)) byFrame.set(f, { events: [], states: [], delayed: [], log: [] });
    return byFrame.get(f);
  }
  for (const [frame, mi, state, from, event] of run.states) {
    const m = run.machines[mi];
    const text = from < 0 ? m.label + ": starts in " + stateName(mi, state)
                          : m.label + ": " + stateName(mi, from) + " -> " + stateName(mi, state) +
                              (event < 0 ? "" : " (" + names[event] + ")");
    lines.push({ frame, text, kind: "state", keys: [m.label, stateName(mi, state), stateName(mi, from), event < 0 ? "" : names[event]] });
    frameRows(frame).states.push({ mi, text });
  }
  for (const [frame, mi, event, state, target, pending, by] of run.events) {
    const m = run.machines[mi];
    const e = names[event];
    frameRows(frame).events.push({ mi, e, state, target, pending, by });
    if (target >= 0 || e === "FINISHED") continue;
    const text = pending ? m.label + ": event " + e + " ignored in " + stateName(mi, state) + ": a change of state is already pending"
                         : "event " + e + ": no transition in " + m.label + " [" + stateName(mi, state) + "]";
    lines.push({ frame, text, kind: "event", keys: [m.label, e, stateName(mi, state)] });
  }
  for (const [frame, mi, event, delay] of run.delayed) {
    const m = run.machines[mi];
    const text = m.label + ": schedules " + names[event] + " in " + delay + " s";
    lines.push({ frame, text, kind: "delayed", keys: [m.label, names[event]] });
    frameRows(frame).delayed.push({ mi, text });
  }
  for (const [frame, level, text] of run.log) {
    const t = "[" + level + "] " + names[text];
    lines.push({ frame, text: t, kind: "log", keys: [names[text]] });
    frameRows(frame).log.push({ text: t });
  }
  lines.sort((a, b) => a.frame - b.frame);

  // ---- the page ----

  function el(tag, attrs, ...children) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
    for (const c of children) e.append(c);
    return e;
  }
  function svg(tag, attrs) {
    const e = document.createElementNS(SVG, tag);
    for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
    return e;
  }

  const scrubber = el("input", { id: "frame", type: "range", min: "0", max: String(frames - 1), value: "0", step: "1" });
  const playButton = el("button", { id: "play", type: "button" }, "Play");
  const frameLabel = el("span", { id: "frame-label" });
  const search = el("input", { id: "search", type: "search", placeholder: "search objects, machines, states, events" });
  const machineList = el("ul", { id: "machines" });
  const graphs = el("div", { id: "graphs" });
  const frameView = el("div", { id: "frame-events" });
  const varsView = el("div", { id: "variables" });
  const plots = el("div", { id: "plots" });
  const topView = el("div", { id: "top-view" });
  const traceView = el("div", { id: "trace" });
  const matches = el("span", { id: "matches" });

  document.body.append(
    el("header", {}, el("h1", {}, "play: " + run.scene), playButton, scrubber, frameLabel, search, matches),
    el("main", {},
       el("section", { id: "left" }, el("h2", {}, "Machines"), machineList, el("h2", {}, "Definitions"), graphs),
       el("section", { id: "middle" }, el("h2", {}, "This frame"), frameView, el("h2", { id: "variables-title" }, "Variables"), varsView, plots,
          el("h2", {}, "Seen from above"), topView)),
    el("section", { id: "trace-section" }, el("h2", {}, "Trace"), traceView));

  let frame = 0;
  // At first the first machine whose numeric variables change, so its plots show.
  let selected = run.machines.length ? 0 : -1;
  {
    const numeric = (m, v) => ["int", "float"].includes(run.machines[m].variables[v][1]);
    const first = run.machines.findIndex((m, mi) => valueChanges[mi].some((changes, v) => numeric(mi, v) && changes.length > 1));
    if (first >= 0) selected = first;
  }
  let query = "";

  // ---- graphs: one per definition, laid out by dagre ----

  // A smooth path through the layout's control points (a uniform B-spline, as graph renderers draw
  // dagre's edges: a loop's seven points make a round loop, not a zigzag).
  function curve(points) {
    const f = (v) => v.toFixed(1);
    if (points.length < 3) return points.map((p, i) => (i ? "L" : "M") + f(p.x) + "," + f(p.y)).join(" ");
    let d = "M" + f(points[0].x) + "," + f(points[0].y);
    const p = [points[0], ...points, points[points.length - 1]];
    d += " L" + f((5 * p[0].x + p[1].x) / 6) + "," + f((5 * p[0].y + p[1].y) / 6);
    for (let i = 2; i < p.length; ++i) {
      const a = p[i - 2], b = p[i - 1], c = p[i];
      d += " C" + f((2 * a.x + b.x) / 3) + "," + f((2 * a.y + b.y) / 3) + " " + f((a.x + 2 * b.x) / 3) + "," +
           f((a.y + 2 * b.y) / 3) + " " + f((a.x + 4 * b.x + c.x) / 6) + "," + f((a.y + 4 * b.y + c.y) / 6);
    }
    const last = points[points.length - 1];
    return d + " L" + f(last.x) + "," + f(last.y);
  }

  const nodeOf = run.definitions.map(() => []);  // per definition, per state: its <g>
  const charWidth = 7;
  run.definitions.forEach((d, di) => {
    const g = new dagre.graphlib.Graph({ multigraph: true });
    g.setGraph({ rankdir: "LR", nodesep: 24, ranksep: 60, edgesep: 12, marginx: 8, marginy: 8 });
    g.setDefaultEdgeLabel(() => ({}));
    d.states.forEach((s, i) => g.setNode("s" + i, { label: s, width: Math.max(60, s.length * charWidth + 24), height: 30 }));
    if (d.transitions.some((t) => t[0] < 0)) g.setNode("any", { label: "any state", width: 70, height: 22 });
    d.transitions.forEach(([from, to, event], i) => {
      g.setEdge(from < 0 ? "any" : "s" + from, "s" + to, { label: event, width: event.length * 6 + 6, height: 14, labelpos: "c" }, "t" + i);
    });
    dagre.layout(g);
    const box = g.graph();
    const pic = svg("svg", { class: "graph", width: String(Math.ceil(box.width)), height: String(Math.ceil(box.height)),
                             viewBox: "0 0 " + Math.ceil(box.width) + " " + Math.ceil(box.height) });
    const defs = svg("defs");
    const marker = svg("marker", { id: "arrow" + di, viewBox: "0 0 10 10", refX: "10", refY: "5", markerWidth: "7", markerHeight: "7", orient: "auto" });
    marker.append(svg("path", { d: "M0,0 L10,5 L0,10 z", fill: "#2a5db0" }));
    defs.append(marker);
    pic.append(defs);
    for (const e of g.edges()) {
      const edge = g.edge(e);
      let d = curve(edge.points), labelY = edge.y + 4;
      if (e.v === e.w) {
        // A state's transition to itself: a loop under its box, into the room the layout kept
        // there for its label (at edge.x, edge.y).
        const n = g.node(e.v), bottom = n.y + n.height / 2, low = Math.max(bottom + 10, edge.y - 4);
        d = "M" + (n.x - 12).toFixed(1) + "," + bottom.toFixed(1) + " C" + (n.x - 26).toFixed(1) + "," + (low + 6).toFixed(1) +
            " " + (n.x + 26).toFixed(1) + "," + (low + 6).toFixed(1) + " " + (n.x + 12).toFixed(1) + "," + bottom.toFixed(1);
        labelY = low + 16;
        edge.x = n.x;
      }
      pic.append(svg("path", { d, class: "edge", "marker-end": "url(#arrow" + di + ")" }));
      const label = svg("text", { x: edge.x.toFixed(1), y: labelY.toFixed(1), class: "edge-label", "text-anchor": "middle" });
      label.textContent = edge.label;
      pic.append(label);
    }
    for (const v of g.nodes()) {
      const n = g.node(v);
      const node = svg("g", { class: v === "any" ? "node any" : "node", transform: "translate(" + (n.x - n.width / 2).toFixed(1) + "," + (n.y - n.height / 2).toFixed(1) + ")" });
      node.append(svg("rect", { width: String(n.width), height: String(n.height), rx: "6" }));
      const text = svg("text", { x: String(n.width / 2), y: String(n.height / 2 + 4), "text-anchor": "middle" });
      text.textContent = n.label;
      node.append(text);
      const tip = svg("title");
      node.append(tip);
      if (v !== "any") {
        const i = Number(v.slice(1));
        node.dataset.state = d.states[i];
        nodeOf[di][i] = node;
        // A click selects the first machine in that state (the next one on each click).
        node.addEventListener("click", () => {
          const here = run.machines.map((m, mi) => mi).filter((mi) => run.machines[mi].definition === di && stateOf(mi, frame) === i);
          if (here.length) select(here[(here.indexOf(selected) + 1) % here.length]);
        });
      }
      pic.append(node);
    }
    const users = run.machines.filter((m) => m.definition === di).map((m) => m.label);
    const figure = el("figure", { class: "definition", "data-definition": d.id },
                      el("figcaption", {}, d.id + " (" + users.length + (users.length === 1 ? " machine)" : " machines)")), pic);
    figure.dataset.users = users.join("\n");
    graphs.append(figure);
  });

  // ---- the machine list ----

  const machineItems = run.machines.map((m, mi) => {
    const state = el("span", { class: "state" });
    const item = el("li", { "data-machine": String(mi) }, el("span", { class: "label" }, m.label), state);
    item.addEventListener("click", () => select(mi));
    machineList.append(item);
    return { item, state };
  });

  // ---- the view from above ----

  topView.innerHTML = run.picture;
  const picture = topView.querySelector("svg");
  const marks = svg("g", { id: "now" });
  if (picture) picture.append(marks);
  const view = run.view;
  const objectMarks = run.objects.map(([path]) => {
    const g = svg("g", { class: "object" });
    const c = svg("circle", { r: "5" });
    const tip = svg("title");
    tip.textContent = path;
    g.append(c, tip);
    marks.append(g);
    // A click selects the object's first machine.
    g.addEventListener("click", () => {
      const mi = run.machines.findIndex((m) => m.object === path);
      if (mi >= 0) select(mi);
    });
    return { g, c };
  });

  // ---- the trace ----

  const lineItems = lines.map((line, i) => {
    const link = el("a", { href: "#frame=" + line.frame }, String(line.frame).padStart(5, " "));
    const item = el("div", { class: "line " + line.kind, "data-line": String(i), "data-frame": String(line.frame) }, link, " ", line.text);
    traceView.append(item);
    return item;
  });

  // ---- showing a frame ----

  function objectOfSelected() {
    return selected < 0 ? "" : run.machines[selected].object;
  }

  function showGraphs() {
    const inState = run.definitions.map((d) => d.states.map(() => []));
    run.machines.forEach((m, mi) => {
      const s = stateOf(mi, frame);
      if (s >= 0) inState[m.definition][s].push(mi);
    });
    run.definitions.forEach((d, di) => {
      nodeOf[di].forEach((node, s) => {
        if (!node) return;
        const here = inState[di][s];
        node.classList.toggle("active", here.length > 0);
        node.classList.toggle("selected", here.includes(selected));
        node.dataset.machines = here.map((mi) => run.machines[mi].label).join("\n");
        node.querySelector("title").textContent = d.states[s] + (here.length ? "\nnow in it: " + node.dataset.machines : "");
      });
    });
  }

  function showMachines() {
    machineItems.forEach(({ item, state }, mi) => {
      const s = heldState(mi, frame);
      const on = running(mi, frame);
      state.textContent = (on ? "" : alive(run.machines[mi], frame) ? "(not running) " : "(gone) ") + stateName(mi, s);
      item.classList.toggle("selected", mi === selected);
      item.classList.toggle("gone", !on);
    });
  }

  function showFrameEvents() {
    frameView.replaceChildren();
    const rows = byFrame.get(frame) || { events: [], states: [], delayed: [], log: [] };
    const list = el("ul");
    for (const e of rows.events) {
      const m = run.machines[e.mi];
      let what = e.pending ? "ignored (a change of state was pending)" : e.target >= 0 ? "handled: -> " + stateName(e.mi, e.target) : "unhandled";
      const from = e.by < 0 ? "from outside the machines" : e.by === e.mi ? "by itself" : "by " + run.machines[e.by].label;
      const item = el("li", { class: e.pending ? "ignored" : e.target >= 0 ? "handled" : "unhandled" },
                      el("b", {}, e.e), " sent " + from + " to " + m.label + " [" + stateName(e.mi, e.state) + "]: " + what);
      list.append(item);
    }
    for (const s of rows.states) list.append(el("li", { class: "change" }, s.text));
    for (const d of rows.delayed) list.append(el("li", { class: "delayed" }, d.text));
    for (const l of rows.log) list.append(el("li", { class: "log" }, l.text));
    if (!list.children.length) list.append(el("li", { class: "none" }, "nothing happened in this frame"));
    frameView.append(list);
  }

  function showVariables() {
    varsView.replaceChildren();
    if (selected < 0) return;
    const m = run.machines[selected];
    document.getElementById("variables-title").textContent = "Variables of " + m.label;
    const table = el("table", { id: "variable-table" }, el("tr", {}, el("th", {}, "name"), el("th", {}, "kind"), el("th", {}, "value")));
    m.variables.forEach(([name, kind], v) => {
      const value = at(valueChanges[selected][v], frame);
      const changed = value && value[0] === frame && valueChanges[selected][v][0] !== value;
      const row = el("tr", { "data-variable": name, class: changed ? "changed" : "" },
                     el("td", {}, name), el("td", {}, kind), el("td", { class: "value" }, value ? show(value[1]) : ""));
      table.append(row);
    });
    if (!m.variables.length) table.append(el("tr", {}, el("td", { colspan: "3" }, "no variables")));
    varsView.append(table);
  }

  function showTopView() {
    const selectedObject = objectOfSelected();
    run.objects.forEach(([path, from, to], o) => {
      const p = at(positionChanges[o], frame);
      const here = p && from <= frame && (to < 0 || frame < to);
      const { g, c } = objectMarks[o];
      g.style.display = here ? "" : "none";
      if (!here) return;
      // Positions are kept in thousandths of a world unit.
      c.setAttribute("cx", ((p[1] / 1000 - view.minX) * view.scale + view.margin).toFixed(1));
      c.setAttribute("cy", ((view.maxZ - p[2] / 1000) * view.scale + view.margin).toFixed(1));
      g.classList.toggle("selected", path === selectedObject);
    });
  }

  // The frame's lines are marked, and the trace scrolls to the first line at or after the frame.
  const lineFrames = lines.map((l) => l.frame);
  function showTrace() {
    for (const item of traceView.querySelectorAll(".line.now")) item.classList.remove("now");
    for (const item of traceView.querySelectorAll('.line[data-frame="' + frame + '"]')) item.classList.add("now");
    let lo = 0, hi = lineFrames.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (lineFrames[mid] < frame) lo = mid + 1;
      else hi = mid;
    }
    const first = lo < lineItems.length ? lineItems[lo] : null;
    if (first && first.style.display !== "none") traceView.scrollTop = first.offsetTop;  // the trace is the lines' offset parent
  }

  let plotCursor = [];
  function setFrame(f, fromScrubber) {
    frame = Math.max(0, Math.min(frames - 1, Math.round(Number(f) || 0)));
    if (!fromScrubber) scrubber.value = String(frame);
    const time = run.times[frame];
    frameLabel.textContent = "frame " + frame + " of " + frames + (time === undefined ? "" : ", " + Number(time).toFixed(3) + " s");
    showGraphs();
    showMachines();
    showFrameEvents();
    showVariables();
    showTopView();
    showTrace();
    for (const u of plotCursor) u.redraw(false);
    document.body.dataset.frame = String(frame);
  }

  // ---- plots of the selected machine's numeric variables (uPlot) ----

  function showPlots() {
    for (const u of plotCursor) u.destroy();
    plotCursor = [];
    plots.replaceChildren();
    if (selected < 0) return;
    const m = run.machines[selected];
    const xs = Array.from({ length: frames }, (_, i) => i);
    const frameLine = {
      hooks: {
        draw: [(u) => {
          const x = u.valToPos(frame, "x", true);
          const ctx = u.ctx;
          ctx.save();
          ctx.strokeStyle = "#d62728";
          ctx.lineWidth = 1.5;
          ctx.beginPath();
          ctx.moveTo(x, u.bbox.top);
          ctx.lineTo(x, u.bbox.top + u.bbox.height);
          ctx.stroke();
          ctx.restore();
        }],
      },
    };
    m.variables.forEach(([name, kind], v) => {
      if (kind !== "int" && kind !== "float") return;
      const changes = valueChanges[selected][v];
      if (!changes.length) return;
      const ys = new Array(frames);
      let k = 0, value = null;
      for (let f = 0; f < frames; ++f) {
        while (k < changes.length && changes[k][0] <= f) value = changes[k++][1];
        ys[f] = typeof value === "number" ? value : null;
      }
      const box = el("div", { class: "plot", "data-variable": name });
      plots.append(box);
      const u = new uPlot({ title: name, width: 420, height: 140, plugins: [frameLine],
                            scales: { x: { time: false } }, legend: { show: false },
                            series: [{}, { stroke: "#1f77b4", width: 1.5, paths: uPlot.paths.stepped({ align: 1 }) }] },
                          [xs, ys], box);
      plotCursor.push(u);
    });
    if (!plotCursor.length) plots.append(el("p", { class: "none" }, "no numeric variable changes in this run"));
  }

  function select(mi) {
    selected = mi;
    showPlots();
    setFrame(frame);
  }

  // ---- search ----

  function applySearch() {
    query = search.value.trim().toLowerCase();
    const hit = (s) => !query || (s || "").toLowerCase().includes(query);
    let shown = 0;
    lines.forEach((line, i) => {
      const on = hit(line.text) || line.keys.some(hit);
      lineItems[i].style.display = on ? "" : "none";
      shown += on;
    });
    run.machines.forEach((m, mi) => {
      const states = run.definitions[m.definition].states;
      const on = hit(m.label) || hit(m.object) || hit(m.name) || states.some(hit);
      machineItems[mi].item.style.display = on ? "" : "none";
    });
    run.definitions.forEach((d, di) => {
      nodeOf[di].forEach((node, s) => node && node.classList.toggle("match", !!query && hit(d.states[s])));
      const figure = graphs.children[di];
      const on = hit(d.id) || d.states.some(hit) || d.transitions.some((t) => hit(t[2])) || figure.dataset.users.split("\n").some(hit);
      figure.style.display = on ? "" : "none";
    });
    run.objects.forEach(([path], o) => objectMarks[o].g.classList.toggle("match", !!query && hit(path)));
    matches.textContent = query ? shown + " of " + lines.length + " trace lines" : "";
  }

  // ---- play and pause ----

  let timer = null;
  function pause() {
    if (timer) clearInterval(timer);
    timer = null;
    playButton.textContent = "Play";
  }
  function play() {
    if (frame >= frames - 1) setFrame(0);
    playButton.textContent = "Pause";
    timer = setInterval(() => {
      if (frame >= frames - 1) return pause();
      setFrame(frame + 1);
    }, 1000 / 60);
  }

  scrubber.addEventListener("input", () => setFrame(scrubber.value, true));
  playButton.addEventListener("click", () => (timer ? pause() : play()));
  search.addEventListener("input", applySearch);
  function fromHash() {
    const m = /frame=(\d+)/.exec(location.hash);
    if (m) setFrame(Number(m[1]));
  }
  window.addEventListener("hashchange", fromHash);
  document.addEventListener("keydown", (e) => {
    if (e.target === search) return;
    if (e.key === "ArrowRight") setFrame(frame + 1);
    else if (e.key === "ArrowLeft") setFrame(frame - 1);
    else if (e.key === " ") { e.preventDefault(); timer ? pause() : play(); }
  });

  showPlots();
  setFrame(0);
  fromHash();
  window.playPage = { run, setFrame, select, frame: () => frame };
})();
