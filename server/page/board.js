// The board page: today's daily board and each mode's all-time board, read from the server's
// API and written with text nodes only (a nickname is never markup).
"use strict";
(() => {
    const get = async (path) => {
        const response = await fetch(path, { headers: { Accept: "application/json" } });
        if (!response.ok) throw new Error(`${path}: ${response.status}`);
        return response.json();
    };

    const cell = (row, text) => {
        const td = document.createElement("td");
        td.textContent = String(text);
        row.append(td);
    };

    // Fills a table's body with a board's entries; an empty board says so instead.
    const fill = (table, status, board, empty) => {
        const body = table.tBodies[0];
        body.replaceChildren();
        for (const entry of board.entries) {
            const row = document.createElement("tr");
            cell(row, entry.rank);
            cell(row, entry.name);
            cell(row, entry.shown ?? entry.score);
            body.append(row);
        }
        table.hidden = board.entries.length === 0;
        status.textContent = board.entries.length === 0 ? empty : `${board.of} ${board.of === 1 ? "player" : "players"}`;
    };

    const daily = async () => {
        const status = document.getElementById("daily-status");
        try {
            const board = await get("/api/boards/daily");
            document.getElementById("daily-title").textContent = `Today's daily (${board.day})`;
            fill(document.getElementById("daily-board"), status, board, "No run counted today yet.");
        } catch (e) {
            status.textContent = `The daily board cannot be read (${e.message}).`;
        }
    };

    const modes = async () => {
        const status = document.getElementById("modes-status");
        const section = document.getElementById("modes");
        try {
            const { modes: names } = await get("/api/boards/modes");
            const boards = await Promise.all(names.map((name) => get(`/api/boards/mode?mode=${encodeURIComponent(name)}`)));
            status.textContent = "";
            for (const board of boards) {
                const block = document.createElement("section");
                block.className = "mode";
                block.dataset.mode = board.mode;
                const title = document.createElement("h3");
                title.textContent = board.lower_is_better ? `${board.mode} (fastest)` : board.mode;
                const said = document.createElement("p");
                said.className = "status";
                const table = document.getElementById("daily-board").cloneNode(true);
                table.removeAttribute("id");
                block.append(title, said, table);
                section.append(block);
                fill(table, said, board, "No run yet.");
            }
        } catch (e) {
            status.textContent = `The modes' boards cannot be read (${e.message}).`;
        }
    };

    document.addEventListener("DOMContentLoaded", () => {
        Promise.all([daily(), modes()]).then(() => document.body.classList.add("loaded"));
    });
})();
