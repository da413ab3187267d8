// Plays the web build in headless Chromium as a player meets it: the page from a local server,
// the menu, ?autoplay to the win of level 1, a screenshot of the 3D scene and the HUD, a reload
// that finds the stored progress in IndexedDB, the remote configuration fetched by the browser,
// and a console free of errors.
//
// usage: node browser-test.mjs --page-dir DIR --chromium PATH --shots N --out DIR
// Exit 0 on success, 77 when Chromium cannot start (the test is skipped), 1 on a failure.
import { chromium } from "playwright-core";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const pageDir = path.resolve(options["page-dir"]);
const outDir = path.resolve(options.out ?? os.tmpdir());
const expectedShots = Number(options.shots);

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };

// A static server of the page's folder on 127.0.0.1, on a port the system picks.
function serve(dir) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(dir, path.normalize(name).replace(/^(\.\.[/\\])+/, ""));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Ends the test as failed (the browser is closed on the way out).
function fail(message) {
  throw new Error(message);
}

// Waits for a console line matching `pattern`, at most `seconds`, among the lines from index
// `from` on; returns the match, with the line's index as `at`.
function waitForLine(lines, pattern, seconds, what, from = 0) {
  return new Promise((resolve, reject) => {
    const deadline = Date.now() + seconds * 1000;
    const check = () => {
      for (let i = from; i < lines.length; ++i) {
        const match = lines[i].text.match(pattern);
        if (match) return resolve(Object.assign(match, { at: i }));
      }
      if (Date.now() > deadline) return reject(new Error(`no ${what} within ${seconds} s`));
      setTimeout(check, 100);
    };
    check();
  });
}

// Known spots of the level-1 picture at 1280x720 (x, y from the top-left) and what each shows.
const spots = [
  { x: 640, y: 60, what: "the sky (light blue)", ok: ([r, g, b]) => b > 200 && b > r + 40 && g > r },
  { x: 300, y: 420, what: "the field (green)", ok: ([r, g, b]) => g > r + 40 && g > b + 40 },
  { x: 1125, y: 495, what: "the fire button (red)", ok: ([r, g, b]) => r > 170 && g < 110 && b < 110 },
  { x: 1225, y: 25, what: "the pause button (blue)", ok: ([r, g, b]) => b > 150 && r < 120 },
  { x: 640, y: 700, what: "the banner strip (dark)", ok: ([r, g, b]) => r < 90 && g < 90 && b < 110 },
];

// Reads the screenshot's pixels back in the page (a 2D canvas decodes the PNG) and checks them.
async function checkSpots(page, png) {
  const colours = await page.evaluate(async ({ data, points }) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    return points.map(({ x, y }) => Array.from(context.getImageData(x, y, 1, 1).data));
  }, { data: png.toString("base64"), points: spots.map(({ x, y }) => ({ x, y })) });
  spots.forEach((spot, i) => {
    if (!spot.ok(colours[i])) fail(`(${spot.x}, ${spot.y}) should show ${spot.what}, shows rgba ${colours[i]}`);
  });
  console.log("browser test: the picture shows the sky, the field, the fire and pause buttons and the banner");
}

const server = await serve(pageDir);
const base = `http://127.0.0.1:${server.address().port}/artillery.html`;
let browser;
try {
  browser = await chromium.launch({
    executablePath: options.chromium,
    headless: true,
    args: ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"],
  });
} catch (error) {
  console.log(`browser test: skipped: Chromium (${options.chromium}) cannot start: ${error.message.split("\n")[0]}`);
  server.close();
  process.exit(77);
}

let status = 0;
let page;
const lines = [];  // since the last load, for the waits
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  page = await context.newPage();
  const all = [];  // of both loads, for the error check
  page.on("console", (message) => {
    lines.push({ type: message.type(), text: message.text() });
    all.push(lines[lines.length - 1]);
    if (process.env.BROWSER_TEST_VERBOSE) console.log(`[${message.type()}] ${message.text()}`);
  });
  page.on("pageerror", (error) => all.push({ type: "error", text: "page error: " + error.message }));

  await page.goto(base + "?autoplay");
  await waitForLine(lines, /\] Window \d+x\d+, OpenGL OpenGL ES 3/, 60, "window with a WebGL 2 context");
  await waitForLine(lines, /\] Autoplay: opening level 1$/, 60, "main menu (autoplay opening level 1)");
  // The level in play between two shots: the 3D scene under the HUD.
  await waitForLine(lines, /\] Autoplay: turn back after shot 1:/, 120, "the turn after the first shot");
  const shot = path.join(outDir, "browser-level1.png");
  const picture = await page.screenshot({ path: shot });
  console.log("browser test: screenshot " + shot);
  await checkSpots(page, picture);
  const won = await waitForLine(lines, /\] Autoplay: level 1 (won|lost) after (\d+) shots?$/, 300, "end of level 1");
  if (won[1] !== "won") fail(`level 1 was lost after ${won[2]} shots`);
  console.log(`browser test: level 1 won after ${won[2]} shots (desktop: ${expectedShots})`);
  if (Number(won[2]) !== expectedShots) fail(`${won[2]} shots in the browser, ${expectedShots} on the desktop`);
  // The win's own save: the first start wrote the preferences already, and a reload before the
  // win's write has reached IndexedDB would find level 2 still locked.
  await waitForLine(lines, /^Stored preferences written to IndexedDB/, 30, "stored progress", won.at + 1);


  // A reload starts the program again, with what it finds in IndexedDB: level 2, locked on a
  // first start, opens from the level grid once level 1 is won. Clicks go where a player's
  // would (the menu's Play button, then the second tile), repeated while frames are slow.
  lines.length = 0;
  await page.goto(base);
  await waitForLine(lines, /Tallyo: StartScene, sceneName=MainMenu/, 60, "main menu after the reload");
  const canvas = page.locator("canvas");
  const level2 = /Tallyo: StartScene, sceneName=Level2/;
  // A loaded machine draws a frame every few hundred milliseconds: the waits leave it time.
  for (let attempt = 0; attempt < 15 && !lines.some((line) => level2.test(line.text)); ++attempt) {
    await page.waitForTimeout(3000);
    await canvas.click({ position: { x: 640, y: 495 } });  // Play
    await page.waitForTimeout(3000);
    await canvas.click({ position: { x: 617, y: 281 } });  // the level grid's second tile
  }
  await waitForLine(lines, level2, 30, "level 2 opened from the level grid (stored progress)");
  console.log("browser test: the reload found level 1 won; level 2 opened");

  // The remote configuration through the browser's fetch: the client's POST goes to the address
  // the shipped app_config.json names, answered here as the configuration server of tools/ does.
  const configuration = fs.readFileSync(new URL("../../tools/remote_config.json", import.meta.url));
  const cors = { "Access-Control-Allow-Origin": "*", "Access-Control-Allow-Headers": "*" };
  let posts = 0;
  await page.route("http://127.0.0.1:8765/**", (route) => {
    if (route.request().method() === "OPTIONS") return route.fulfill({ status: 204, headers: cors });
    if (route.request().method() === "POST") ++posts;
    return route.fulfill({ status: 200, contentType: "application/json", headers: cors, body: configuration });
  });
  lines.length = 0;
  await page.goto(base + "?remote-config&frames=60");
  await waitForLine(lines, /^Remote configuration fetched from http:\/\/127\.0\.0\.1:8765:$/, 60,
                    "remote configuration fetched through the browser");
  await waitForLine(lines, /^ {2}gameplay: version server-2$/, 10, "the server's gameplay version");
  if (posts !== 1) fail(`${posts} configuration requests, one expected`);
  console.log("browser test: the remote configuration came through the browser's fetch");
  // The page's errors, and the game's own error lines (its standard error shows as warnings).
  const errors = all.filter((line) => line.type === "error" || line.text.startsWith("[Error]"));
  if (errors.length > 0) fail("console errors:\n  " + errors.map((line) => line.text).join("\n  "));
  console.log("browser test: passed");
} catch (error) {
  console.error("browser test: " + error.message);
  status = 1;
  // What the page showed and said last, to tell a slow machine from a fault.
  if (page) {
    const shot = path.join(outDir, "browser-failure.png");
    await page.screenshot({ path: shot }).then(() => console.error("browser test: the page at the failure: " + shot), () => {});
  }
  for (const line of lines.slice(-15)) console.error(`browser test: [${line.type}] ${line.text}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(status);
